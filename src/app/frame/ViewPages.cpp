/*
 * Maps a view to a newly made page widget, handing the shared context to the pages that work on
 * the application state.
 */
#include "app/frame/ViewPages.h"

#include "app/AppState.h"
#include "app/batch/BatchGeneratorView.h"
#include "app/common/ViewContext.h"
#include "app/decode/BatchDecoderView.h"
#include "app/decode/FileDecoderView.h"
#include "app/generator/SingleGeneratorView.h"
#include "app/home/HomeView.h"
#include "app/tools/FileRenamerView.h"
#include "app/tools/ImageToolsView.h"
#include "app/tools/TextToolsView.h"

namespace mazhou::app {

// The page has no parent yet, so the caller must take it over by putting it into a parent or
// layout.
QWidget* createViewPage(ViewId view, ViewContext& context)
{
    switch (view) {
    case ViewId::Home: {
        auto* home = new HomeView;
        // HomeView takes no context, so its requests are wired to AppState here.
        QObject::connect(home, &HomeView::navigationRequested, &context.state, &AppState::navigate);
        return home;
    }
    case ViewId::SingleGenerator:
        return new SingleGeneratorView(context);
    case ViewId::FileDecoder:
        return new FileDecoderView(context);
    case ViewId::Generator:
        return new BatchGeneratorView(context);
    case ViewId::Decoder:
        return new BatchDecoderView(context);
    case ViewId::ImageTools:
        return new ImageToolsView(context);
    case ViewId::FileRenamer:
        return new FileRenamerView(context);
    case ViewId::TextTools:
        return new TextToolsView(context);
    }
    // A value outside the enumerators gives null.
    return nullptr;
}

} // namespace mazhou::app
