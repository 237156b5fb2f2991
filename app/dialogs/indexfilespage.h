// CIndexFilesPage: the Include Files or Exclude Files page of the Index
// Properties dialog. Its buttons change the index's list at once (Cancel of
// the dialog does not undo them) and mark the document modified. The list
// shows the entries sorted with extended selection; Copy and Paste carry
// entries through the clipboard as paths, one a line ended by CR LF.
// The index and the document must outlive the page; user-interface thread.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class CFileIndex;
class CDocumentLink;
class QListWidget;
class QPushButton;

class CIndexFilesPage : public QWidget {
    Q_OBJECT
public:
    enum class List { kInclude, kExclude };
    // Asks for an entry starting from text; false when cancelled.
    using PathPrompt = std::function<bool(std::string& text)>;

    CIndexFilesPage(List list, CFileIndex& index, CDocumentLink* doc, QWidget* parent = nullptr);

    QString Caption() const;
    QListWidget* ListBox() const { return m_pList; }
    // Add, which Enter presses while the page is shown.
    QPushButton* AddButton() const { return m_pAdd; }
    // The entries as the list shows them, in its order.
    std::vector<std::string> ShownEntries() const;
    // Replaces the path dialog (tests).
    void SetPathPrompt(PathPrompt prompt) { m_prompt = std::move(prompt); }

public slots:
    void OnAdd();
    void OnDelete();
    void OnEdit();
    void OnClear();
    void OnCopy();
    void OnPaste();

private:
    void FillList();
    void AddEntries(const std::string& text);
    void Changed();
    std::vector<std::string> SelectedEntries() const;
    bool AskPath(std::string& text);

    List m_list;
    CFileIndex& m_index;
    CDocumentLink* m_pDoc;
    QListWidget* m_pList;
    QPushButton* m_pAdd = nullptr;
    PathPrompt m_prompt;
};
