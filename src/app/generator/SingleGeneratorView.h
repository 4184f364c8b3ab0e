#pragma once

#include "app/CodeReadability.h"
#include "app/common/ViewContext.h"
#include "app/views/ToolViewPage.h"

#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace mazhou::app {

class PrintFormatBox;

class CounterTiles;
class GenerationRecordPanel;

/// The single code generator view: the content, its live preview (rendered on a
/// worker thread; a result whose inputs changed meanwhile is dropped), the PNG
/// download, "保存到记录", "解码获取内容" and the generation records.
class SingleGeneratorView : public ToolViewPage {
    Q_OBJECT
public:
    explicit SingleGeneratorView(ViewContext& context, QWidget* parent = nullptr);

    QPlainTextEdit* contentEdit() const { return m_content; }
    CounterTiles* summary() const { return m_summary; }
    QPushButton* decodeButton() const { return m_decode; }
    QPushButton* downloadButton() const { return m_download; }
    PrintFormatBox* formatBox() const { return m_format; }
    QPushButton* saveButton() const { return m_save; }
    /// The preview image button ("查看大图") and the text shown instead of it.
    QToolButton* previewImage() const { return m_previewImage; }
    QLabel* previewText() const { return m_previewText; }
    /// "可识别" / "无法识别" under the preview: the image read back the way a batch run checks it.
    QLabel* scanMark() const { return m_scanMark; }
    /// Beside an unreadable preview: why, and one button for each setting that reads.
    QLabel* scanAdvice() const { return m_scanAdvice; }
    QList<QPushButton*> fixButtons() const;
    GenerationRecordPanel* recordPanel() const { return m_records; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildContentCard();
    QWidget* buildPreviewCard();
    void contentTyped();
    void stateChanged();
    void renderPreview();
    void startRender();
    void startCheck(quint64 ticket, const QByteArray& fullSizePng);
    void startAdvice(quint64 ticket, const batch::VerifyResult& failure);
    void showAdvice();
    void applyFix(const ReadableFix& fix);
    void refresh();
    void decodeToFillContent();
    void download();
    void downloadConfirmed();
    void saveToRecords();
    void addRecord(const QByteArray& png);
    void openPreview();

    ViewContext& m_context;
    CounterTiles* m_summary;
    QPlainTextEdit* m_content = nullptr;
    QPushButton* m_decode = nullptr;
    QPushButton* m_download = nullptr;
    PrintFormatBox* m_format = nullptr;
    QPushButton* m_save = nullptr;
    QToolButton* m_previewImage = nullptr;
    QLabel* m_previewText = nullptr;
    QLabel* m_scanMark = nullptr;
    QLabel* m_scanAdvice = nullptr;
    QWidget* m_fixes = nullptr;
    std::optional<ReadableAdvice> m_shownAdvice; // the advice the fix buttons were made for
    QStackedLayout* m_previewStack = nullptr;
    QBoxLayout* m_cards = nullptr;
    QWidget* m_previewCard = nullptr;
    GenerationRecordPanel* m_records = nullptr;

    quint64 m_renderTicket = 0;   // the newest render request; older results are dropped
    std::shared_ptr<std::atomic<quint64>> m_latestTicket = std::make_shared<std::atomic<quint64>>(0);
    bool m_renderRunning = false; // a render is on the worker pool
    QString m_requestedContent;   // the content the newest request was made for
    QByteArray m_shownPng;        // the image the preview button shows
};

} // namespace mazhou::app
