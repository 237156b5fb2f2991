// CContentsView: the contents pane, the lower pane of the main window. A
// QAbstractScrollArea that draws the display text of its CContentsCore
// (single bytes shown through our own Windows-1252 table, kerning and
// shaping off, so a run is as wide as the sum of its characters' advances;
// painting and hit-testing add the same fractional advances, so the
// highlight, the caret and a click land on the glyphs drawn),
// paints only the lines in view, and keeps the top line, the selection and
// the drag anchor as offsets into the text, reset whenever the text is
// replaced. It scrolls by lines, pages and the 0-200 thumb, selects with the
// mouse, and finds and shows the hits of the search phrase.
// Owned by the main frame's splitter; the document link given to the core
// must outlive it. User-interface thread only.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <array>
#include <functional>

#include "base/logfont.h"
#include "contentscore.h"

class CContentsView : public QAbstractScrollArea, public CContentsCore {
    Q_OBJECT
public:
    static constexpr int kLeftMargin = 5;
    static constexpr int kMaxHScroll = 120;
    static constexpr int kThumbRange = 200;
    static constexpr std::size_t kMaxRun = 241;

    explicit CContentsView(QWidget* parent = nullptr);

    // The font the pane draws with (the system's fixed font until one of its
    // own is set); kerning and shaping are switched off whatever it asks.
    void SetPaneFont(const QFont& font);
    const QFont& GetPaneFont() const { return m_font; }
    // The pane's own font, chosen by the user or stored with an index, as
    // the 60-byte record the index keeps: GetLogFont copies it to out and
    // answers whether there is one; SetLogFont makes it the pane's font.
    bool HasCustomFont() const { return m_bCustomFont; }
    bool GetLogFont(LogFont* out) const;
    void SetLogFont(const LogFont& font);

    // Loads the document's current file (outline as the pane is set); then
    // the reload hook runs (automatic Quick View).
    void Reload();
    void SetReloadHook(std::function<void()> hook) { m_reloadHook = std::move(hook); }
    // Where Reload finds the document's current file.
    void SetCurrentFileSource(std::function<std::string()> source) { m_currentFile = std::move(source); }
    // Keys that leave the pane: TAB (to the list) and Pause (minimise).
    void SetTabHandler(std::function<void()> handler) { m_tabHandler = std::move(handler); }
    void SetPauseHandler(std::function<void()> handler) { m_pauseHandler = std::move(handler); }

    // Finds and selects the next (or previous) hit of phrase after the
    // selection and brings it into view; false when there is none.
    bool FindNext(const std::string& phrase, bool soundex, bool reverse);
    void MoveCaretToEnd();
    void GoToEnd();
    // Makes the line holding pos the top line.
    void ScrollToPosition(std::size_t pos);
    // The text position under a point of the viewport.
    std::size_t PositionFromPoint(int x, int y) const;
    // The selected text, or the word around an empty selection.
    std::string GetWordAtCaret() const;
    std::string GetSelectedText() const;

    std::size_t GetTopLine() const { return m_nTop; }
    std::size_t GetSelStart() const { return m_nSelStart; }
    std::size_t GetSelEnd() const { return m_nSelEnd; }
    void SetSelection(std::size_t start, std::size_t end);
    int GetHScroll() const { return m_nHScroll; }
    int LineHeight() const { return m_nLineHeight; }
    // The x in pixels where the character at pos is drawn: the line's
    // start, the advances before it, the tab rule and the horizontal offset
    // (hit-testing and painting agree).
    qreal XOfPosition(std::size_t pos) const;
    // The text colour while the pane has the focus: black, or on a
    // background too dark for it the theme's text colour (else white).
    QColor FocusedTextColor() const;
    // The text colour while the pane lacks the focus: the palette's grey,
    // darkened until it reads against the background (4.5:1).
    QColor InactiveTextColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void OnTextReplaced() override;
    void OnTextLoaded() override;

private:
    QColor BackgroundColor() const;  // of outline mode or of the window
    void UpdateMetrics();
    void UpdateScrollBars();
    void OnVerticalAction(int action);
    std::size_t LineStart(std::size_t pos) const;
    std::size_t NextLine(std::size_t pos) const;  // start of the line after pos's line
    std::size_t LastLineStart() const;
    std::size_t LinesBack(std::size_t pos, int lines) const;
    std::size_t LinesForward(std::size_t pos, int lines) const;
    int PageLines() const;
    qreal NextTabStop(qreal x) const;
    qreal TabPixels() const;
    qreal LineStartX() const;
    qreal Advance(char c) const { return m_advances[static_cast<unsigned char>(c)]; }
    void ScrollLineDownWhileDragging();
    void ScrollLineUpWhileDragging();

    QFont m_font;
    LogFont m_logFont;
    bool m_bCustomFont = false;
    std::array<qreal, 256> m_advances{};
    int m_nLineHeight = 8;
    int m_nCharWidth = 8;
    int m_nAscent = 6;
    std::size_t m_nTop = 0;
    std::size_t m_nSelStart = 0;
    std::size_t m_nSelEnd = 0;
    std::size_t m_nAnchor = npos;
    int m_nHScroll = 0;
    int m_nWheelDelta = 0;
    bool m_bDoubleClicked = false;
    bool m_bDragging = false;
    QBasicTimer m_scrollTimer;
    int m_nScrollDirection = 0;  // 1 down, -1 up
    std::function<void()> m_reloadHook;
    std::function<std::string()> m_currentFile;
    std::function<void()> m_tabHandler;
    std::function<void()> m_pauseHandler;
};
