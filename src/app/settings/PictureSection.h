#pragma once

#include "app/Notices.h"
#include "app/SettingsPanelRules.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

namespace mazhou::app {

class AppState;
class DialogService;

/// The picture tile of the Logo or 背景 tab: the logo drawn with its border, corner
/// and cutout look, or the background cropped to fill.
class PictureTile : public QWidget {
    Q_OBJECT
public:
    PictureTile(PictureSlot slot, QWidget* parent = nullptr);
    void showPicture(const QImage& picture, const config::GeneratorConfig& config);
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureSlot m_slot;
    QImage m_picture;
    config::GeneratorConfig m_config;
};

/// The head of the Logo or 背景 tab: the tile with its caption when a picture is set,
/// and the buttons to choose ("选择 Logo" / "选择图片") and remove ("移除") it.
/// Choosing reads the file on a worker thread; the outcome is announced as a notice.
class PictureSection : public QWidget {
    Q_OBJECT
public:
    PictureSection(PictureSlot slot, AppState& state, DialogService& dialogs, QWidget* parent = nullptr);

    void showConfig(const config::GeneratorConfig& config);
    PictureTile* tile() const { return m_tile; }
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* removeButton() const { return m_remove; }

Q_SIGNALS:
    void noticeRequested(const mazhou::app::Toast& notice);
    /// The picture was chosen or removed (its measured size no longer holds).
    void pictureChanged();

private:
    void choose();
    void remove();
    QString dataUrl(const config::GeneratorConfig& config) const;

    PictureSlot m_slot;
    AppState& m_state;
    DialogService& m_dialogs;
    QWidget* m_shown;
    PictureTile* m_tile;
    QLabel* m_caption;
    QPushButton* m_choose;
    QPushButton* m_remove;
    QString m_loadedUrl;  // the data URL the tile shows (or is loading)
    bool m_reading = false;
};

} // namespace mazhou::app
