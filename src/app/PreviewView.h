#pragma once

#include "render/CanvasMapping.h"
#include "render/LayoutWarnings.h"
#include "render/PreviewZoom.h"
#include "render/SupplementDrawing.h"

#include <QObject>

#include <memory>
#include <vector>

class LayoutDocument;
class MarkerSet;
class PreviewPanel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QWidget;
class SessionModel;
struct SchoolLineBox;

// The preview: the paper in its scroll box at a scale, the imitation and data layers drawn from
// the session and the layout, the line markers, and the DPA box typed into on the paper. It reads
// the session and the layout document and writes only the DPA lines, as they are typed, to the
// session.
class PreviewView : public QObject {
    Q_OBJECT

public:
    PreviewView(SessionModel& session, LayoutDocument& document, QWidget* parent);
    ~PreviewView() override;

    QScrollArea* scrollBox() const { return scrollBox_; }
    PreviewPanel* panel() const { return panel_; }
    MarkerSet* markers() const { return markers_.get(); }
    const PreviewScale& scale() const { return scale_; }

    // The menus of the right button: on the spread and on the back.
    QMenu* spreadMenu = nullptr;
    QMenu* backMenu = nullptr;

    // Fits the paper into the scroll box; the fit becomes the top of the zoom's range when larger.
    void fit();
    void applyScale(const PreviewScale& scale);
    // A zoom in whole percent within the range.
    void setZoomPercent(int percent);
    // Both layers anew at the scale (a new page size, a new scale).
    void prepare();
    void redrawBlank();
    void redrawData();
    // After the side or the imitation switch: which markers show.
    void updateMarkers();
    // Hides the DPA box; what was typed is already the graduate's it was opened for.
    void closeDpaBox();
    // A school-name box while it is typed into: only its line of the data layer is repainted.
    void schoolLineEntered(const QString& text) { prevSchoolText_ = text; }
    void schoolLineEdited(const SchoolLineBox& box, const QString& text);

Q_SIGNALS:
    void scaleApplied(const QString& zoomText, int percent, ZoomRange range);
    // The layout warnings of the face shown, after each data drawing.
    void warningsFound(const std::vector<LayoutWarning>& warnings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawLayer(bool blank);
    void applyEffects(const DrawEffects& effects);
    void onClicked();

    SessionModel& session_;
    LayoutDocument& document_;
    QScrollArea* scrollBox_ = nullptr;
    const QObject* viewport_ = nullptr; // compared only: it may be mid-destruction when its events come
    bool followsFit_ = true;            // no zoom of the user's own yet: the page fits whatever the room
    bool fitQueued_ = false;
    PreviewPanel* panel_ = nullptr;
    std::unique_ptr<MarkerSet> markers_;
    QPlainTextEdit* dpaBox_ = nullptr;
    int dpaPupil_ = -1; // the graduate the DPA box was opened for; -1 while it is closed
    int dpaState_ = 0;
    PreviewScale scale_;
    ZoomRange zoomRange_;
    DrawEffects lastEffects_;
    QString prevSchoolText_;
};
