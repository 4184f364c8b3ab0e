/*
 * Fills one column with headings and two card grids built from the constant tables below. A click
 * on a card comes out as navigationRequested with the target of its table row; the view itself
 * does not switch anything. Adding a card means adding a row.
 */
#include "app/home/HomeView.h"

#include "app/home/CardGrid.h"
#include "app/home/HomeCard.h"

#include <QLabel>
#include <QVBoxLayout>
#include <span>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

// The views point at string literals, which live as long as the program; a temporary string here
// would dangle.
struct CardInfo {
    ViewId target;
    QStringView illustration;
    QStringView title;
    QStringView description;
};

const CardInfo codeCards[] = {
    {ViewId::SingleGenerator, u"qr-generator", u"二维码/条码 生成器", u"输入内容，按当前类型和样式生成一个码。"},
    {ViewId::FileDecoder, u"qr-scan", u"二维码/条码 解码器", u"选择一个或多个图片文件，提取里面的二维码或条码内容。"},
    {ViewId::Generator, u"batch-generator", u"批量生成器", u"导入 Excel，批量生成二维码、Data Matrix 和常见条码图片。"},
    {ViewId::Decoder, u"batch-decoder", u"批量解码器", u"选择图片目录，提取二维码/条码内容并导出 Excel。"},
};

const CardInfo deskCards[] = {
    {ViewId::ImageTools, u"image-compress", u"图片批量压缩", u"本地批量压缩、改尺寸和转换图片格式。"},
    {ViewId::FileRenamer, u"file-renamer", u"文件批量改名", u"先预览再批量改名，适合整理图片、资料和运营文件。"},
    {ViewId::TextTools, u"text-tools", u"文本批处理", u"清洗文本、去重、查找替换，提取手机号、邮箱和网址。"},
};

} // namespace

HomeView::HomeView(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"homeView"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 36, 40, 40);
    column->setSpacing(0);

    auto* heading = new QLabel(u"码舟"_s, this);
    heading->setObjectName(u"homeHeading"_s);
    auto* tagline = new QLabel(u"二维码/条码，用码舟就够了"_s, this);
    tagline->setObjectName(u"homeTagline"_s);
    column->addWidget(heading);
    column->addSpacing(6);
    column->addWidget(tagline);
    column->addSpacing(28);

    // Cards appear in table order, filling each row from the left. Four columns need 4 × 220 + 3 ×
    // 16 = 928 pixels; one pixel less gives three.
    auto addGrid = [&](std::span<const CardInfo> cards) {
        auto* grid = new CardGrid(220, this);
        for (const CardInfo& info : cards) {
            auto* card = new HomeCard(info.target, info.illustration.toString(), info.title.toString(),
                                      info.description.toString(), grid);
            // The target is copied into the lambda, since the click comes long after the loop
            // variable is gone.
            connect(card, &HomeCard::clicked, this, [this, target = info.target] { Q_EMIT navigationRequested(target); });
            grid->addCard(card);
        }
        column->addWidget(grid);
    };
    addGrid(codeCards);
    column->addSpacing(32);
    auto* caption = new QLabel(u"提高工作效率"_s, this);
    caption->setObjectName(u"homeCaption"_s);
    column->addWidget(caption);
    column->addSpacing(14);
    addGrid(deskCards);
    // Takes the spare height, so the content stays at the top.
    column->addStretch(1);
}

} // namespace mazhou::app
