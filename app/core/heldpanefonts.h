// CHeldPaneFonts: the pane-font link of a document opened before the main
// window has its panes (a command-line build or update starts at once). It
// keeps the fonts stored with the index and gives them to the panes once
// they exist, so that the panes show them and the index is saved with them,
// as when the index is opened into a window.
// Owned by the application object; user-interface thread only.
#pragma once

#include <optional>

#include "panefonts.h"

class CHeldPaneFonts : public CPaneFontLink {
public:
    bool GetListFont(LogFont* out) const override { return Get(m_list, out); }
    void SetListFont(const LogFont& font) override { m_list = font; }
    bool GetLogFont(LogFont* out) const override { return Get(m_contents, out); }
    void SetLogFont(const LogFont& font) override { m_contents = font; }

    // Gives the panes the fonts kept so far.
    void HandTo(CPaneFontLink& panes) const {
        if (m_list) panes.SetListFont(*m_list);
        if (m_contents) panes.SetLogFont(*m_contents);
    }

private:
    static bool Get(const std::optional<LogFont>& font, LogFont* out) {
        if (font && out) *out = *font;
        return font.has_value();
    }

    std::optional<LogFont> m_list;
    std::optional<LogFont> m_contents;
};
