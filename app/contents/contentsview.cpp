#include "contents/contentsview.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "index/lowercase.h"
#include "fontmapping.h"
#include "qttext.h"
#include "registry.h"

namespace {

// The selection as the design draws it: white on dark blue.
const QColor kSelectionText(255, 255, 255);
const QColor kSelectionBack(0, 0, 128);
// The least contrast of text that is meant to be read.
constexpr double kMinContrast = 4.5;
constexpr int kWheelStep = 120;
constexpr int kWheelLines = 3;
constexpr int kDragScrollMs = 50;

double RelativeLuminance(const QColor& c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double x = RelativeLuminance(a), y = RelativeLuminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

}  // namespace

CContentsView::CContentsView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("ContentsPane"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setRange(0, kThumbRange);
    horizontalScrollBar()->setRange(0, kMaxHScroll);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &CContentsView::OnVerticalAction);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_nHScroll = std::clamp(value, 0, kMaxHScroll);
        viewport()->update();
    });
    // The widths chosen in Preferences, as an earlier run left them.
    SetTabWidth(static_cast<int>(
        RegReadDword(RegRoot::CurrentUser, kSettingsSection, "TabWidth", kDefaultTabWidth)));
    SetWordWrap(static_cast<int>(
        RegReadDword(RegRoot::CurrentUser, kSettingsSection, "WordWrap", kDefaultWordWrap)));
    SetPaneFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ClearContents();
}

// ---- Font and metrics ----

void CContentsView::SetPaneFont(const QFont& font) {
    m_font = font;
    m_font.setKerning(false);
    m_font.setStyleStrategy(QFont::StyleStrategy(m_font.styleStrategy() | QFont::PreferNoShaping));
    UpdateMetrics();
    viewport()->update();
}

bool CContentsView::GetLogFont(LogFont* out) const {
    if (m_bCustomFont) *out = m_logFont;
    return m_bCustomFont;
}

void CContentsView::SetLogFont(const LogFont& font) {
    m_bCustomFont = true;
    m_logFont = font;
    // Made from the record, so what is shown is what the index will keep.
    SetPaneFont(FontFromLogFont(font));
}

void CContentsView::UpdateMetrics() {
    // The advances drawText places glyphs at, fractions included: whole
    // pixels would drift from the glyphs by a pixel every few characters.
    const QFontMetricsF fm(m_font);
    for (int b = 0; b < 256; ++b) {
        const QString ch = FromCp1252(std::string(1, char(b)));
        m_advances[std::size_t(b)] = ch.isEmpty() ? 0.0 : fm.horizontalAdvance(ch);
    }
    const QFontMetrics whole(m_font);
    // Metrics of 0 px would divide by zero in every page computation.
    m_nLineHeight = std::max(1, whole.height());
    m_nCharWidth = std::max(1, whole.averageCharWidth());
    m_nAscent = whole.ascent();
    horizontalScrollBar()->setPageStep(std::max(1, (viewport()->width() / m_nCharWidth) / 4));
}

qreal CContentsView::TabPixels() const {
    // A tab width from a hand-edited settings file can be any number: the
    // product must stay a width with room for the positions added to it.
    constexpr qreal kMaxTabPixels = 1 << 20;
    const qreal pixels = qreal(GetTabWidth()) * std::max<qreal>(1.0, Advance('A'));
    return std::clamp<qreal>(pixels, 1.0, kMaxTabPixels);
}

qreal CContentsView::NextTabStop(qreal x) const {
    const qreal tab = TabPixels();
    // The stops of the unscrolled line, moved with it: scrolled by any
    // width, text after a TAB moves as far as the rest of the line.
    const qreal shift = qreal(m_nHScroll) * m_nCharWidth;
    x += shift;
    if (x > -tab) x += tab;
    return tab * std::trunc(x / tab) - shift;
}

qreal CContentsView::LineStartX() const { return qreal(kLeftMargin - m_nHScroll * m_nCharWidth); }

// ---- Text walking ----

std::size_t CContentsView::LineStart(std::size_t pos) const {
    const char* text = GetText();
    pos = std::min(pos, GetTextLength());
    while (pos > 0 && text[pos - 1] != '\n') --pos;
    return pos;
}

std::size_t CContentsView::NextLine(std::size_t pos) const {
    const std::string_view text = GetTextView();
    const std::size_t nl = text.find('\n', pos);
    return nl == std::string_view::npos ? LineStart(pos) : nl + 1;
}

std::size_t CContentsView::LinesBack(std::size_t pos, int lines) const {
    const char* text = GetText();
    pos = LineStart(pos);
    int counted = 0;
    while (pos > 0 && counted < lines) {
        --pos;  // onto the previous line's line feed
        if (text[pos] == '\n') ++counted;
        pos = LineStart(pos);
    }
    return pos;
}

std::size_t CContentsView::LinesForward(std::size_t pos, int lines) const {
    const std::string_view text = GetTextView();
    pos = LineStart(pos);
    for (int i = 0; i < lines; ++i) {
        const std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return pos;
}

int CContentsView::PageLines() const { return std::max(1, viewport()->height() / m_nLineHeight); }

qreal CContentsView::XOfPosition(std::size_t pos) const {
    const char* text = GetText();
    qreal x = LineStartX();
    if (!text) return x;
    for (std::size_t p = LineStart(pos); p < pos && text[p] != '\n'; ++p)
        x = text[p] == '\t' ? NextTabStop(x) : x + Advance(text[p]);
    return x;
}

std::size_t CContentsView::PositionFromPoint(int x, int y) const {
    const std::string_view text = GetTextView();
    if (text.empty()) return 0;
    std::size_t line = m_nTop;
    for (int n = std::max(0, y) / m_nLineHeight; n > 0; --n) {
        const std::size_t nl = text.find('\n', line);
        if (nl == std::string_view::npos || nl + 1 >= text.size()) break;
        line = nl + 1;
    }
    // Advances add up (no kerning), so one pass over the line answers.
    qreal left = LineStartX();
    std::size_t p = line;
    for (; p < text.size() && text[p] != '\n'; ++p) {
        const qreal right = text[p] == '\t' ? NextTabStop(left) : left + Advance(text[p]);
        if (right > x) return p;
        left = right;
    }
    return p;
}

// ---- Painting ----

QColor CContentsView::BackgroundColor() const {
    return IsOutline() ? palette().color(QPalette::ToolTipBase) : palette().color(QPalette::Base);
}

QColor CContentsView::FocusedTextColor() const {
    const QColor background = BackgroundColor();
    // Black as designed, unless a dark desktop theme's background would
    // swallow it: then the theme's own text colour, or white.
    if (ContrastRatio(QColor(Qt::black), background) >= kMinContrast) return QColor(Qt::black);
    const QColor text = palette().color(QPalette::Text);
    return ContrastRatio(text, background) >= kMinContrast ? text : QColor(Qt::white);
}

QColor CContentsView::InactiveTextColor() const {
    const QColor background = BackgroundColor();
    QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    // The toolkit's disabled grey is meant for widgets that cannot be used;
    // this text is still read, so it moves away from the background.
    const int target = RelativeLuminance(background) > 0.18 ? 0 : 255;
    auto step = [target](int v) { return v + (target - v) / 8 + (target > v ? 1 : target < v ? -1 : 0); };
    for (int i = 0; i < 64 && ContrastRatio(grey, background) < kMinContrast; ++i)
        grey = QColor(std::clamp(step(grey.red()), 0, 255), std::clamp(step(grey.green()), 0, 255),
                      std::clamp(step(grey.blue()), 0, 255));
    return grey;
}

void CContentsView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const bool focused = hasFocus();
    const QColor background = BackgroundColor();
    const QColor foreground = focused ? FocusedTextColor() : InactiveTextColor();
    painter.fillRect(event->rect(), background);
    const char* text = GetText();
    if (!text) return;
    painter.setFont(m_font);
    const std::size_t length = GetTextLength();
    const int height = viewport()->height();
    const int clipTop = event->rect().top(), clipBottom = event->rect().bottom();
    const bool selection = m_nSelEnd > m_nSelStart;
    auto inSelection = [&](std::size_t p) { return selection && p >= m_nSelStart && p < m_nSelEnd; };
    qreal caretX = -1;
    int caretY = -1;

    // Each run starts at the x the pane computed, so the glyphs, the
    // highlight and hit-testing share one measure.
    auto drawRun = [&](std::size_t from, std::size_t to, qreal x, qreal width, int y) {
        if (to > from && y + m_nLineHeight > clipTop && y <= clipBottom) {
            const bool sel = inSelection(from);
            if (sel) painter.fillRect(QRectF(x, y, width, m_nLineHeight), kSelectionBack);
            painter.setPen(sel ? kSelectionText : foreground);
            painter.drawText(QPointF(x, y + m_nAscent), FromCp1252(std::string(text + from, to - from)));
        }
    };

    const qreal right = viewport()->width();
    std::size_t line = m_nTop;
    for (int y = 0; line <= length && y + m_nLineHeight <= height; y += m_nLineHeight) {
        qreal x = LineStartX();  // where the pending run starts
        qreal pending = 0;       // its width
        std::size_t runStart = line, p = line;
        for (;; ++p) {
            const bool end = p >= length || text[p] == '\n';
            const bool edge = selection && (p == m_nSelStart || p == m_nSelEnd);
            // An empty text shows no caret: there is nothing to stand before.
            if (!selection && p == m_nSelStart && focused && length > 0) {
                caretX = x + pending;
                caretY = y;
            }
            // What lies right of the pane cannot be seen: a long line costs
            // the pane's width, not its own length.
            const bool beyond = x + pending > right;
            if (end || edge || beyond || text[p] == '\t' || p - runStart >= kMaxRun) {
                drawRun(runStart, p, x, pending, y);
                x += pending;
                pending = 0;
                runStart = p;
            }
            if (end) break;
            if (beyond) {
                const void* nl = std::memchr(text + p, '\n', length - p);
                p = nl ? std::size_t(static_cast<const char*>(nl) - text) : length;
                break;
            }
            if (text[p] == '\t') {
                const qreal next = NextTabStop(x);
                if (inSelection(p) && y + m_nLineHeight > clipTop && y <= clipBottom)
                    painter.fillRect(QRectF(x, y, next - x, m_nLineHeight), kSelectionBack);
                x = next;
                runStart = p + 1;
            } else {
                pending += Advance(text[p]);
            }
        }
        if (p >= length) break;
        line = p + 1;
    }
    if (caretX >= 0) painter.fillRect(QRectF(caretX, caretY, 2, m_nLineHeight), foreground);
}

// ---- Positions and scrolling ----

void CContentsView::OnTextLoaded() {
    // Painting may have run while the file was read (a status line repaint
    // flushes the window), when the text was still empty.
    UpdateScrollBars();
    viewport()->update();
}

void CContentsView::OnTextReplaced() {
    m_nTop = 0;
    m_nSelStart = m_nSelEnd = 0;
    m_nAnchor = npos;
    m_nHScroll = 0;
    m_bDragging = false;
    m_scrollTimer.stop();
    UpdateScrollBars();
    viewport()->update();
}

void CContentsView::UpdateScrollBars() {
    const std::size_t length = GetTextLength();
    const int thumb = length == 0 ? 0 : int(double(m_nTop) / double(length) * kThumbRange);
    const QSignalBlocker block(verticalScrollBar());
    verticalScrollBar()->setValue(thumb);
    horizontalScrollBar()->setValue(m_nHScroll);
}

std::size_t CContentsView::LastLineStart() const {
    // The line feed that ends the last line begins no line of its own: a
    // top line there would scroll the whole text out of view.
    const std::size_t length = GetTextLength();
    const char* text = GetText();
    return LineStart(length > 0 && text[length - 1] == '\n' ? length - 1 : length);
}

void CContentsView::ScrollToPosition(std::size_t pos) {
    if (!GetText()) return;
    const std::size_t top = std::min(LineStart(pos), LastLineStart());
    if (top == m_nTop) return;
    m_nTop = top;
    UpdateScrollBars();
    viewport()->update();
}

void CContentsView::OnVerticalAction(int action) {
    const std::size_t length = GetTextLength();
    std::size_t top = m_nTop;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: top = LinesBack(m_nTop, 1); break;
        case QAbstractSlider::SliderSingleStepAdd: top = NextLine(m_nTop); break;
        case QAbstractSlider::SliderPageStepSub: top = LinesBack(m_nTop, PageLines() - 1); break;
        case QAbstractSlider::SliderPageStepAdd: top = LinesForward(m_nTop, PageLines() - 1); break;
        case QAbstractSlider::SliderMove:
            top = std::size_t(verticalScrollBar()->sliderPosition()) * (length / kThumbRange);
            break;
        default: return;
    }
    ScrollToPosition(top);
    // The bar would else take the position of its own step.
    const int thumb = length == 0 ? 0 : int(double(m_nTop) / double(length) * kThumbRange);
    verticalScrollBar()->setSliderPosition(action == QAbstractSlider::SliderMove
                                               ? verticalScrollBar()->sliderPosition()
                                               : thumb);
}

void CContentsView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    horizontalScrollBar()->setPageStep(std::max(1, (viewport()->width() / m_nCharWidth) / 4));
}

void CContentsView::GoToEnd() {
    const std::size_t length = GetTextLength();
    if (length == 0) return;
    ScrollToPosition(LinesBack(length - 1, PageLines() - 1));
}

void CContentsView::MoveCaretToEnd() {
    const std::size_t length = GetTextLength();
    SetSelection(length ? length - 1 : 0, length ? length - 1 : 0);
}

void CContentsView::SetSelection(std::size_t start, std::size_t end) {
    const std::size_t length = GetTextLength();
    m_nSelStart = std::min(start, length);
    m_nSelEnd = std::clamp(end, m_nSelStart, length);
    viewport()->update();
}

// ---- Finding ----

bool CContentsView::FindNext(const std::string& phrase, bool soundex, bool reverse) {
    const std::size_t length = GetTextLength();
    if (!GetText() || phrase.empty() || (reverse && m_nSelStart == 0)) return false;
    std::string pattern = LowerCaseCopy(phrase);
    RewritePhrase(pattern);
    // Backward, the matcher passes over the word that holds start - 1 (the
    // hit on show); a caret counts as standing after its character.
    std::size_t start = m_nSelEnd;
    if (reverse && m_nSelEnd == m_nSelStart) start = std::min(m_nSelStart + 1, length);
    const char* text = GetText();
    std::size_t hit = npos;
    if (reverse && m_nSelEnd == m_nSelStart && m_nSelStart + 1 == length &&
        IsWordChar(static_cast<unsigned char>(text[m_nSelStart]))) {
        // The caret on the last character (where Find Previous into this
        // file starts) stands at the text's end: a hit in a last word that
        // no line feed follows lies before it, though the matcher passes
        // over the word it starts in.
        std::size_t word = m_nSelStart;
        while (word > 0 && IsWordChar(static_cast<unsigned char>(text[word - 1]))) --word;
        if (FindPhrase(word, pattern, soundex, 0, false) == word) hit = word;
    }
    if (hit == npos) hit = FindPhrase(start, pattern, soundex, 0, reverse);
    if (hit == npos || hit >= length) {
        if (reverse)
            SetSelection(0, 0);
        else if (length > 0)
            SetSelection(length - 1, length - 1);
        // The lines are shown from their start again, not where the last
        // hit had paged them.
        if (m_nHScroll != 0) {
            m_nHScroll = 0;
            UpdateScrollBars();
        }
        if (IsNotFoundAtTop() || reverse)
            ScrollToPosition(0);
        else
            GoToEnd();
        return false;
    }
    std::size_t end = hit + 1;
    while (end < length && IsWordChar(static_cast<unsigned char>(text[end]))) ++end;
    SetSelection(hit, end);
    // Vertically: the hit's line about the middle when it is out of view.
    int h = viewport()->height() - 2 * m_nLineHeight;
    if (h < 0) h = m_nLineHeight;
    const std::size_t first = m_nTop;
    const std::size_t last = PositionFromPoint(viewport()->width(), h);
    if (end < first || end > std::max(last, first) || hit < first)
        ScrollToPosition(LinesBack(hit, (h / m_nLineHeight) / 2));
    // Horizontally: quarter pages right until the hit's end shows.
    const int before = m_nHScroll;
    m_nHScroll = 0;
    const int page = std::max(1, (viewport()->width() / m_nCharWidth) / 4);
    while (XOfPosition(end) > viewport()->width() && m_nHScroll < kMaxHScroll)
        m_nHScroll = std::min(kMaxHScroll, m_nHScroll + page);
    if (m_nHScroll != before) UpdateScrollBars();
    viewport()->update();
    return true;
}

std::string CContentsView::GetSelectedText() const {
    const std::string_view text = GetTextView();
    if (m_nSelEnd <= m_nSelStart || m_nSelStart >= text.size()) return {};
    return std::string(text.substr(m_nSelStart, m_nSelEnd - m_nSelStart));
}

std::string CContentsView::GetWordAtCaret() const {
    if (m_nSelEnd > m_nSelStart) return GetSelectedText();
    const std::string_view text = GetTextView();
    std::size_t a = std::min(m_nSelStart, text.size()), b = a;
    while (a > 0 && IsWordChar(static_cast<unsigned char>(text[a - 1]))) --a;
    while (b < text.size() && IsWordChar(static_cast<unsigned char>(text[b]))) ++b;
    return std::string(text.substr(a, b - a));
}

void CContentsView::Reload() {
    LoadFile(m_currentFile ? m_currentFile() : std::string(), IsOutline(), 0);
    if (m_reloadHook) m_reloadHook();
}

// ---- Input ----

void CContentsView::keyPressEvent(QKeyEvent* event) {
    const std::size_t length = GetTextLength();
    switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (m_tabHandler) m_tabHandler();
            return;
        case Qt::Key_Pause:
            if (m_pauseHandler) m_pauseHandler();
            return;
        case Qt::Key_PageUp: OnVerticalAction(QAbstractSlider::SliderPageStepSub); return;
        case Qt::Key_PageDown: OnVerticalAction(QAbstractSlider::SliderPageStepAdd); return;
        case Qt::Key_Up: OnVerticalAction(QAbstractSlider::SliderSingleStepSub); return;
        case Qt::Key_Down: OnVerticalAction(QAbstractSlider::SliderSingleStepAdd); return;
        case Qt::Key_End: GoToEnd(); return;
        case Qt::Key_Home: ScrollToPosition(0); return;
        case Qt::Key_Left:
            if (m_nHScroll > 0) horizontalScrollBar()->setValue(m_nHScroll - 1);
            return;
        case Qt::Key_Right:
            if (m_nHScroll < kMaxHScroll) horizontalScrollBar()->setValue(m_nHScroll + 1);
            return;
        default: break;
    }
    (void)length;
    QAbstractScrollArea::keyPressEvent(event);
}

bool CContentsView::focusNextPrevChild(bool) {
    // TAB belongs to the pane (it moves to the list), not to the focus chain.
    return false;
}

void CContentsView::wheelEvent(QWheelEvent* event) {
    m_nWheelDelta += event->angleDelta().y();
    std::size_t top = m_nTop;
    while (m_nWheelDelta >= kWheelStep) {
        top = LinesBack(top, kWheelLines);
        m_nWheelDelta -= kWheelStep;
    }
    while (m_nWheelDelta <= -kWheelStep) {
        top = LinesForward(top, kWheelLines);
        m_nWheelDelta += kWheelStep;
    }
    ScrollToPosition(top);
    event->accept();
}

void CContentsView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !GetText()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    m_nAnchor = PositionFromPoint(p.x(), p.y());
    m_bDragging = true;
    SetSelection(m_nAnchor, m_nAnchor);
}

void CContentsView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bDragging || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint p = event->position().toPoint();
    m_scrollTimer.stop();
    if (p.y() >= viewport()->height()) {
        m_nScrollDirection = 1;
        m_scrollTimer.start(kDragScrollMs, this);
        ScrollLineDownWhileDragging();
        return;
    }
    if (p.y() <= 0) {
        m_nScrollDirection = -1;
        m_scrollTimer.start(kDragScrollMs, this);
        ScrollLineUpWhileDragging();
        return;
    }
    const std::size_t pos = PositionFromPoint(p.x(), p.y());
    SetSelection(std::min(pos, m_nAnchor), std::max(pos, m_nAnchor));
}

void CContentsView::mouseReleaseEvent(QMouseEvent* event) {
    m_scrollTimer.stop();
    if (event->button() == Qt::LeftButton && m_bDragging && m_nAnchor != npos && !m_bDoubleClicked) {
        const QPoint p = event->position().toPoint();
        const std::size_t pos = PositionFromPoint(p.x(), p.y());
        SetSelection(std::min(pos, m_nAnchor), std::max(pos, m_nAnchor));
    }
    m_bDragging = false;
    m_bDoubleClicked = false;
}

void CContentsView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !GetText()) return;
    const std::string_view text = GetTextView();
    const QPoint p = event->position().toPoint();
    std::size_t a = PositionFromPoint(p.x(), p.y()), b = a;
    while (a > 0 && a <= text.size() && IsWordChar(static_cast<unsigned char>(text[a - 1]))) --a;
    while (b < text.size() && IsWordChar(static_cast<unsigned char>(text[b]))) ++b;
    SetSelection(a, b);
    m_bDoubleClicked = true;
}

void CContentsView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_scrollTimer.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    if (m_nScrollDirection > 0)
        ScrollLineDownWhileDragging();
    else
        ScrollLineUpWhileDragging();
}

void CContentsView::ScrollLineDownWhileDragging() {
    ScrollToPosition(NextLine(m_nTop));
    const std::string_view text = GetTextView();
    std::size_t pos = m_nSelEnd;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    const std::size_t nl = text.find('\n', pos);
    pos = nl == std::string_view::npos ? text.size() : nl;
    if (m_nAnchor == npos) return;
    SetSelection(std::min(pos, m_nAnchor), std::max(pos, m_nAnchor));
}

void CContentsView::ScrollLineUpWhileDragging() {
    ScrollToPosition(LinesBack(m_nTop, 1));
    if (m_nAnchor == npos) return;
    SetSelection(std::min(m_nTop, m_nAnchor), std::max(m_nTop, m_nAnchor));
}

void CContentsView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CContentsView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
