/*
 * Checks the update notice and the enlarged preview in a real window, with a local HTTP server in
 * place of the update service. The first three notice tests let the window's own check fetch a
 * canned reply; the other two hand it an UpdateInfo through showUpdate. Dialogs are then judged by
 * their labels and buttons and operated with simulated clicks and keys. Closing may take some
 * turns of the event loop, so the tests poll until updateDialog() is null or a QPointer has
 * cleared.
 */
#include "AppTestSupport.h"

#include "app/common/PreviewDialog.h"
#include "app/update/UpdateDialog.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;
using mazhou::test::LocalHttpServer;
using mazhou::test::WindowFixture;

namespace {

// `data` is pasted in unquoted, so it must be valid JSON itself: code 1 with {} gives
// {"code":1,"message":"m","data":{}}.
QByteArray envelope(int code, const QByteArray& data)
{
    return "{\"code\":" + QByteArray::number(code) + ",\"message\":\"m\",\"data\":" + data + "}";
}

/// Starts a window whose update check asks `server`, and waits for the reply.
void startAgainst(WindowFixture*& fixture, LocalHttpServer& server)
{
    fixture = new WindowFixture(server.baseAddress());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.replies() == 1; }, 10000));
    // Without this pause the test that expects no dialog could pass simply because the window had
    // not read the reply yet.
    QTest::qWait(50); // the reply's processing
}

QPushButton* button(QWidget* dialog, const QString& text)
{
    // Compares the whole text and searches nested children too; null is a normal answer, which
    // tests use to show that a button is absent.
    for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

QStringList texts(QWidget* dialog)
{
    QStringList all;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        all << label->text();
    return all;
}

void clickOutside(QWidget* dialog)
{
    // The point is near the dialog widget's own top-left corner, and counts as outside as long as
    // the visible box leaves that corner free.
    QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
}

QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(UpdateNotice, NothingShowsWithoutAnUpdateOrWithAFailedReply)
{
    const QByteArray replies[] = {
        envelope(0, R"({"hasUpdate":false,"currentVersion":"2.1.1","latestVersion":"2.1.1","forceUpdate":false})"),
        envelope(1, R"({"hasUpdate":true,"currentVersion":"2.1.1","latestVersion":"9.0.0","forceUpdate":true,"downloadUrl":"https://example.com"})"),
    };
    for (const QByteArray& reply : replies) {
        LocalHttpServer server(200, reply);
        WindowFixture* fixture = nullptr;
        startAgainst(fixture, server);
        // The second reply announces a forced update with an address, so the code 1 around it is
        // what must keep the dialog away.
        EXPECT_EQ(fixture->window->updateDialog(), nullptr) << reply.constData();
        delete fixture;
    }
}

TEST(UpdateNotice, ForcedWithoutAnAddressCannotBeClosedOrUsed)
{
    // There is no downloadUrl here. The \n in the raw string is a JSON escape that parsing turns
    // into a line feed, which is why it matches the ordinary literal below.
    LocalHttpServer server(200, envelope(0, R"({"hasUpdate":true,"currentVersion":"2.0.0","latestVersion":"2.2.0","forceUpdate":true,"description":"修复问题\n提升速度"})"));
    WindowFixture* fixture = nullptr;
    startAgainst(fixture, server);
    std::unique_ptr<WindowFixture> owner(fixture);
    UpdateDialog* dialog = fixture->window->updateDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());

    const QStringList shown = texts(dialog);
    for (const QString& expected : {u"发现新版本"_s, u"当前版本 2.0.0，最新版本 2.2.0"_s, u"强制更新"_s, u"请更新后继续使用"_s,
                                    u"当前版本已不再支持继续使用，请更新软件后重新打开。"_s, u"修复问题\n提升速度"_s})
        EXPECT_TRUE(shown.contains(expected)) << expected.toStdString();
    EXPECT_EQ(button(dialog, u"稍后再说"_s), nullptr);
    QPushButton* update = button(dialog, u"立即更新"_s);
    ASSERT_NE(update, nullptr);
    EXPECT_FALSE(update->isEnabled());

    clickOutside(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Called directly because the disabled button would swallow a click: the refusal must also
    // hold in startUpdate itself.
    dialog->startUpdate();
    QCoreApplication::processEvents();
    EXPECT_NE(fixture->window->updateDialog(), nullptr);
    EXPECT_TRUE(dialog->isVisible());
}

TEST(UpdateNotice, OptionalUpdateClosesOnceTheAddressIsHandedOver)
{
    LocalHttpServer server(200, envelope(0, R"({"hasUpdate":true,"currentVersion":"2.1.1","latestVersion":"2.3.0","forceUpdate":false,"downloadUrl":"https://example.com/download"})"));
    WindowFixture* fixture = nullptr;
    startAgainst(fixture, server);
    std::unique_ptr<WindowFixture> owner(fixture);

    // Stand in for the browser: record what `open_external_url` is given.
    QStringList opened;
    fixture->window->bridge().registerCommand(u"open_external_url"_s, {{u"url"_s, host::ArgumentType::Text}},
                                              [&](const QJsonObject& arguments) -> Result<QJsonValue> {
                                                  opened << arguments.value(u"url"_s).toString();
                                                  return QJsonValue();
                                              });
    UpdateDialog* dialog = fixture->window->updateDialog();
    ASSERT_NE(dialog, nullptr);
    const QStringList shown = texts(dialog);
    EXPECT_TRUE(shown.contains(u"建议更新到最新版本"_s));
    EXPECT_TRUE(shown.contains(u"你可以现在更新，也可以稍后继续使用当前版本。"_s));
    EXPECT_FALSE(shown.contains(u"强制更新"_s));
    ASSERT_NE(button(dialog, u"稍后再说"_s), nullptr);

    QTest::mouseClick(button(dialog, u"立即更新"_s), Qt::LeftButton);
    // Checked with no wait, so the command has to run within the click; the dialog's closing may
    // come later.
    EXPECT_EQ(opened, QStringList{u"https://example.com/download"_s});
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture->window->updateDialog() == nullptr; }, 2000));
}

TEST(UpdateNotice, OptionalUpdateClosesOnLaterAndOnAClickOutside)
{
    const update::UpdateInfo info{true, u"2.1.1"_s, u"2.3.0"_s, false, QString(), u"https://example.com"_s};
    WindowFixture f;
    f.window->showUpdate(info);
    UpdateDialog* first = f.window->updateDialog();
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(button(first, u"稍后再说"_s), Qt::LeftButton);
    // The first dialog must be gone before showUpdate runs again, or the second half could act on
    // the old one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.window->updateDialog() == nullptr; }, 2000));

    f.window->showUpdate(info);
    clickOutside(f.window->updateDialog());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.window->updateDialog() == nullptr; }, 2000));
}

TEST(PreviewDialog, ShowsTheRowFittedAndClosesOnAClickOutside)
{
    WindowFixture f;
    QWidget* window = f.window.get();
    // With no PNG bytes there is nothing to enlarge, so open returns null whether or not the item
    // carries an error.
    EXPECT_EQ(PreviewDialog::open(window, PreviewItem{1, u"a"_s, u"x"_s, {}, std::nullopt}, u"QR Code"_s), nullptr);
    EXPECT_EQ(PreviewDialog::open(window, PreviewItem{1, u"a"_s, u"x"_s, {}, u"生成失败"_s}, u"QR Code"_s), nullptr);

    QPointer<PreviewDialog> dialog = PreviewDialog::open(window, PreviewItem{3, u"产品-001"_s, u"x"_s, pngOf({2000, 2000}), std::nullopt}, u"Data Matrix"_s);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(texts(dialog).contains(u"产品-001"_s));
    EXPECT_TRUE(texts(dialog).contains(u"Data Matrix"_s));
    const QLabel* image = dialog->findChild<QLabel*>(u"previewImage"_s);
    ASSERT_NE(image, nullptr);
    // In a window 760 high the limit is 760 * 2 / 3 + 1 = 507, the 1 allowing for rounding, so the
    // 2000-pixel picture has to be scaled down. The device-independent size keeps the check valid
    // on scaled displays.
    EXPECT_LE(image->pixmap().deviceIndependentSize().height(), window->height() * 2 / 3 + 1);
    clickOutside(dialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));

    QPointer<PreviewDialog> untitled = PreviewDialog::open(window, PreviewItem{1, QString(), u"x"_s, pngOf({40, 40}), std::nullopt}, u"QR Code"_s);
    ASSERT_TRUE(untitled);
    EXPECT_TRUE(texts(untitled).contains(u"预览大图"_s));
    // A click on the box itself keeps it open.
    QTest::mouseClick(untitled->box(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(untitled.isNull());
}

TEST(UpdateNotice, TabNeverLeavesAForcedDialog)
{
    WindowFixture f;
    f.window->showUpdate({true, u"1.0.0"_s, u"2.0.0"_s, true, QString(), u"https://example.com"_s});
    UpdateDialog* dialog = f.window->updateDialog();
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 6; ++i) {
        // Each Tab goes to the widget that has the focus at that moment, as from a keyboard, so
        // the loop follows the focus chain and would notice it leaving the dialog at any step.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused == dialog || dialog->isAncestorOf(focused)) << focused->metaObject()->className();
    }
}
