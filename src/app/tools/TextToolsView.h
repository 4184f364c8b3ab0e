#pragma once

#include "app/common/ViewContext.h"
#include "app/views/ToolViewPage.h"
#include "tools/TextCleaning.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace mazhou::app {

class CounterTiles;
class TextProcessor;

/// The text tools view: cleaning and extraction of pasted text. The result follows
/// every change of the input or an option; it is computed on a worker thread so
/// that typing stays smooth on large texts.
class TextToolsView : public ToolViewPage {
    Q_OBJECT
public:
    explicit TextToolsView(ViewContext& context, QWidget* parent = nullptr);
    ~TextToolsView() override;

    TextProcessor* processor() const { return m_processor; }

private:
    void refresh();
    void showOutput(const QString& output);
    void inputEdited();
    void takeLargeInput(QString text);
    template <typename Change>
    void editOptions(Change&& change);
    void requestResult();
    void copyResult();
    void saveResult();

    ViewContext& m_context;
    TextProcessor* m_processor;
    CounterTiles* m_tiles;
    QPushButton* m_cleanMode;
    QPushButton* m_extractMode;
    QWidget* m_cleanOptions;
    QWidget* m_extractOptions;
    QCheckBox* m_trim;
    QCheckBox* m_removeEmpty;
    QCheckBox* m_deduplicate;
    QCheckBox* m_sort;
    QLineEdit* m_find;
    QLineEdit* m_replace;
    QCheckBox* m_regex;
    QLabel* m_patternError;
    QComboBox* m_extractKind;
    QLineEdit* m_extractPattern;
    QWidget* m_patternField = nullptr;
    QPlainTextEdit* m_input;
    QPlainTextEdit* m_output;
    QPushButton* m_copy;
    QPushButton* m_save;
    QString m_shownOutput;      // the text the result area holds
    QString m_shownSource;      // the result it was taken from
    bool m_largeInput = false;  // the input is held by the page only; the area shows its beginning
};

} // namespace mazhou::app
