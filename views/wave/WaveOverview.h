#pragma once
// The overview strip under the wave display: the whole media drawn from its
// peak cache file, the locations as dotted red lines and the play position as
// an inverted column; a click seeks there. It holds the peak data only while
// shown. UI thread only; the editor moves its cursor on each meter refresh.
#include <QWidget>

#include <vector>

class CDeckoraDoc;
class CMedia;


class CWaveOverview : public QWidget {
    Q_OBJECT
public:
    CWaveOverview(CMedia* media, CDeckoraDoc* doc, QWidget* parent = nullptr);

    // Reads the media's peak file; false when it is missing or unreadable.
    bool LoadPeaks();
    // Frees the points and the peak data (the peak file is closed).
    void FreeData();
    void Detach();
    bool HasData() const { return !m_peaks.empty(); }

    void SetCursorPosition(int positionMs);
    void DrawLocationLine(int positionMs);
    void EraseLocationLine(int positionMs);

    int GetCursorX() const { return m_cursorX; }
    const std::vector<QPoint>& GetPoints() const { return m_points; }
    int PositionToX(int positionMs) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int MediaLength() const;

    CMedia* m_media;
    CDeckoraDoc* m_doc;
    std::vector<unsigned char> m_peaks;
    std::vector<QPoint> m_points;
    int m_cursorX = -1;
};
