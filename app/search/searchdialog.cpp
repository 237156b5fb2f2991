/*
 * Builds and runs the Search dialog. The constructor lays out the phrase box, the options, the
 * index summary, the criteria fields, the template row and the index chooser. It then fills the
 * fields from the shared criteria and lists the saved templates. OK checks both date fields before
 * anything is written, then copies every field back into the criteria it was given. The template
 * buttons move field text through SearchTemplateFields: FieldsShown gathers it for saving, and
 * LoadTemplate puts back only what the file changes. The template box's edit and focus signals
 * switch the Enter key between OK and Get.
 */
#include "search/searchdialog.h"

#include <QCheckBox>
#include <algorithm>
#include <cerrno>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/searchtemplates.h"
#include "criteria/searchcriteria.h"
#include "datetext.h"
#include "dialogs/historybox.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "qttext.h"

namespace {

// Message string ids, passed to AppMessageBoxId or looked up with LoadAppString and followed by a
// template's file path.
constexpr unsigned kEnterName = 40011;
constexpr unsigned kReplace = 40012;
constexpr unsigned kCouldNotCreate = 40013;
constexpr unsigned kProblemWriting = 40014;
constexpr unsigned kEnterDeleteName = 40015;
constexpr unsigned kProblemDeleting = 40016;
constexpr unsigned kCouldNotOpen = 40017;
constexpr unsigned kProblemReading = 40018;

// Single-byte Windows-1252 text, used for the phrase, the sizes, the attribute letters and the
// messages; names and templates go through ToPath instead.
std::string Cp(const QString& text) { return ToCp1252(text); }

// Rebuilds the letters from the mask in a fixed order, with ^ first when negated; for example
// archive plus hidden gives "ah", and the same mask negated gives "^ah".
QString AttributeLetters(DWORD a) {
    QString s;
    if (a & kAttrNegate) s += '^';
    if (a & kAttrCompressed) s += 'c';
    if (a & kAttrArchive) s += 'a';
    if (a & kAttrDirectory) s += 'd';
    if (a & kAttrSystem) s += 's';
    if (a & kAttrHidden) s += 'h';
    if (a & kAttrReadOnly) s += 'r';
    return s;
}

// An editable box that takes what is typed as it stands: Qt would complete
// it inline from the list ("zz1" and Enter searched "zz19").
QComboBox* EditableBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setEditable(true);
    // NoInsert keeps Enter from adding the typed text to the list, and with no completer nothing
    // is filled in as the user types.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    return box;
}

// Case-insensitive, so "abc" sorts before "ABD".
bool SortsBefore(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

// The designed sorted lists: by text, without regard to case.
void InsertSorted(QComboBox* box, const QString& text) {
    // Walks past every item that does not sort after the new text, so the new text goes after the
    // items equal to it; "b" in ["A", "C"] lands at 1. An empty first item compares lowest and
    // stays on top.
    int at = 0;
    while (at < box->count() && !SortsBefore(text, box->itemText(at))) ++at;
    box->insertItem(at, text);
}

QLineEdit* NamedEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    return edit;
}

}  // namespace

CSearchDlg::CSearchDlg(QWidget* parent, CSearchCriteria& criteria, const Setup& setup)
    : QDialog(parent), m_criteria(criteria), m_strProgramFolder(setup.programFolder) {
    setObjectName(QStringLiteral("SearchDialog"));
    // The title names the document as the main window shows it.
    setWindowTitle(QStringLiteral("Searching - ") + FromPath(setup.documentTitle));

    m_pPhrase = EditableBox(this, "Contains");
    // Wide enough for about 40 characters before the dialog is stretched.
    m_pPhrase->setMinimumContentsLength(40);
    ShowHistory(m_pPhrase, setup.history, setup.phrase);

    m_pSoundex = new QCheckBox(QStringLiteral("Use Soundex"), this);
    m_pReverse = new QCheckBox(QStringLiteral("Reverse Search"), this);
    m_pDescription = new QLabel(FromMessage(setup.indexSummary), this);
    m_pDescription->setObjectName(QStringLiteral("Description"));
    m_pDescription->setWordWrap(true);
    m_pDescription->setFrameShape(QFrame::StyledPanel);
    m_pDescription->setMargin(4);
    // Its lines read from the top, however much room the dialog gives it.
    m_pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_pFileName = NamedEdit(this, "File Name");
    m_pFolderName = NamedEdit(this, "Folder Name");
    m_pAfter = NamedEdit(this, "After");
    m_pBefore = NamedEdit(this, "Before");
    m_pMinSize = NamedEdit(this, "Min");
    m_pMaxSize = NamedEdit(this, "Max");
    m_pAttributes = NamedEdit(this, "Attributes");
    // Both date fields show this formatted date as their example, and accept repeats it when a
    // date does not read.
    const QString example = FormatOleDate(OleDateFromParts(2024, 12, 31, 0, 0, 0), true);
    m_pAfter->setPlaceholderText(example);
    m_pBefore->setPlaceholderText(example);
    // A bound with a time of day shows whole, in any month's name.
    int widest = 0;
    // The 28th at 23:58:58 of each month of one year, so the widest month name sets the width.
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, m_pAfter->fontMetrics().horizontalAdvance(
                                      FormatOleDate(OleDateFromParts(2030, month, 28, 23, 58, 58), true)));
    // The frame and margins a line edit adds to the text it is sized for.
    const int frame = m_pAfter->sizeHint().width() - m_pAfter->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 17;
    // Two pixels of slack, so the last character is not clipped.
    for (QLineEdit* date : {m_pAfter, m_pBefore}) date->setMinimumWidth(widest + frame + 2);
    m_pAttributes->setPlaceholderText(QStringLiteral("r h s d a c, ^ negates"));

    auto* criteriaBox = new QGroupBox(QStringLiteral("Blank fields match all files in a category"), this);
    auto* grid = new QGridLayout(criteriaBox);
    grid->addWidget(new QLabel(QStringLiteral("File Name"), this), 0, 0);
    grid->addWidget(m_pFileName, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Folder Name"), this), 1, 0);
    grid->addWidget(m_pFolderName, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Last Modified"), this), 2, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("After"), this));
    dates->addWidget(m_pAfter, 1);
    dates->addWidget(new QLabel(QStringLiteral("Before"), this));
    dates->addWidget(m_pBefore, 1);
    grid->addLayout(dates, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Size"), this), 3, 0);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(new QLabel(QStringLiteral("Min"), this));
    sizes->addWidget(m_pMinSize, 1);
    sizes->addWidget(new QLabel(QStringLiteral("Max"), this));
    sizes->addWidget(m_pMaxSize, 1);
    grid->addLayout(sizes, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Attributes"), this), 4, 0);
    grid->addWidget(m_pAttributes, 4, 1, 1, 3);
    // Kept for showEvent, which fixes the label column once the dialog has been laid out.
    m_pCriteriaGrid = grid;

    m_pTemplate = EditableBox(this, "FileTemplate");
    m_pGet = new QPushButton(QStringLiteral("Get"), this);
    auto* save = new QPushButton(QStringLiteral("SaveTemplate"), this);
    auto* remove = new QPushButton(QStringLiteral("DeleteTemplate"), this);
    auto* clear = new QPushButton(QStringLiteral("Clear Template"), this);
    // Without auto-default, a focused template button does not take Enter from whichever of OK or
    // Get is the default.
    for (QPushButton* b : {m_pGet, save, remove, clear}) b->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("FileTemplate"), this), 5, 0);
    auto* templateRow = new QHBoxLayout;
    templateRow->addWidget(m_pTemplate, 1);
    templateRow->addWidget(m_pGet);
    grid->addLayout(templateRow, 5, 1, 1, 3);
    auto* templateButtons = new QHBoxLayout;
    templateButtons->addStretch(1);
    templateButtons->addWidget(save);
    templateButtons->addWidget(remove);
    templateButtons->addWidget(clear);
    grid->addLayout(templateButtons, 6, 1, 1, 3);

    m_pIndex = EditableBox(this, "ChangeToIndex");
    for (const std::string& index : setup.indexChoices) InsertSorted(m_pIndex, FromPath(index));
    // The first choice is expected to be the blank one, and the edit text is cleared, so
    // ChangeToIndex gives an empty path unless the user picks an index.
    m_pIndex->setCurrentIndex(0);
    m_pIndex->setEditText(QString());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    // Enter searches until a template name is typed.
    m_pOk->setDefault(true);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Contains"), m_pPhrase);
    auto* options = new QHBoxLayout;
    options->addWidget(m_pSoundex);
    options->addWidget(m_pReverse);
    options->addStretch(1);
    top->addRow(QString(), options);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // A taller dialog gives its room to the summary, the one part that can
    // use it; the rows above and below keep their height.
    layout->addWidget(m_pDescription, 1);
    layout->addWidget(criteriaBox);
    auto* change = new QFormLayout;
    change->addRow(QStringLiteral("Change to Index:"), m_pIndex);
    layout->addLayout(change);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CSearchDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSearchDlg::reject);
    connect(clear, &QPushButton::clicked, this, &CSearchDlg::OnClearTemplate);
    connect(save, &QPushButton::clicked, this, &CSearchDlg::OnSaveTemplate);
    connect(remove, &QPushButton::clicked, this, &CSearchDlg::OnDeleteTemplate);
    connect(m_pGet, &QPushButton::clicked, this, &CSearchDlg::OnGetTemplate);
    // Picking a name loads it at once; the blank first entry loads nothing.
    connect(m_pTemplate, &QComboBox::activated, this, [this](int index) {
        const QString name = m_pTemplate->itemText(index);
        if (!name.isEmpty()) LoadTemplate(ToPath(name));
    });
    connect(m_pTemplate, &QComboBox::editTextChanged, this, [this] {
        // While a name is typed, Enter fetches that template.
        if (m_pTemplate->hasFocus()) {
            m_pGet->setDefault(true);
            m_pOk->setDefault(false);
        }
    });
    // Once the name is left for another field of this dialog, Enter searches
    // again and reloads nothing. The combo box, not its line edit, has the
    // focus, so the application's focus changes tell, whichever way it left.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inTemplate = [this](QWidget* w) {
            return w && (w == m_pTemplate || m_pTemplate->isAncestorOf(w));
        };
        // Acts only when the focus moves out of the template box to another widget in this
        // dialog's window; moves within the box, or to other windows, leave the default button
        // alone.
        if (!now || now->window() != this || !inTemplate(old) || inTemplate(now)) return;
        m_pOk->setDefault(true);
        m_pGet->setDefault(false);
    });

    // The fields are filled before the template list, then the phrase is focused and selected, so
    // typing replaces it.
    CriteriaToFields();
    FillTemplateList();
    m_pPhrase->setFocus();
    m_pPhrase->lineEdit()->selectAll();
}

void CSearchDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The stretch is still 0 only on the first show, so the label width is fixed once and later
    // shows return here.
    if (m_pCriteriaGrid->columnStretch(1) != 0) return;
    // The labels keep the width they opened with; what the dialog gains
    // later widens the fields.
    m_pCriteriaGrid->setColumnMinimumWidth(0, m_pCriteriaGrid->cellRect(0, 0).width());
    m_pCriteriaGrid->setColumnStretch(1, 1);
}

QLineEdit* CSearchDlg::Field(const char* name) const {
    return findChild<QLineEdit*>(QString::fromUtf8(name));
}

std::string CSearchDlg::Phrase() const { return Cp(m_pPhrase->currentText()); }

// Surrounding blanks are trimmed, so a box holding only spaces asks for no change of index.
std::string CSearchDlg::ChangeToIndex() const { return ToPath(m_pIndex->currentText().trimmed()); }

bool CSearchDlg::PhraseLost() const {
    // Each character without a single-byte form became one blank: searching
    // the rest would answer a question the user did not ask.
    const QString typed = m_pPhrase->currentText();
    const std::string cp = Phrase();
    // For example, "a b" plus one character without a single-byte form has one blank typed but two
    // converted, so this returns true.
    return std::count(cp.begin(), cp.end(), ' ') > typed.count(QLatin1Char(' '));
}

void CSearchDlg::CriteriaToFields() {
    // Only the value 1 checks a box; accept writes back 1 or 0.
    m_pSoundex->setChecked(m_criteria.Soundex == 1);
    m_pReverse->setChecked(m_criteria.Reverse == 1);
    m_pFileName->setText(FromPath(m_criteria.FileName));
    m_pFolderName->setText(FromPath(m_criteria.FolderName));
    m_pAfter->setText(m_criteria.OnOrBefore != 0 ? FormatOleDate(m_criteria.OnOrBefore, true) : QString());
    m_pBefore->setText(m_criteria.OnOrAfter != 0 ? FormatOleDate(m_criteria.OnOrAfter, true) : QString());
    m_pMinSize->setText(QString::fromStdString(SizeFieldText(m_criteria.MinSize)));
    m_pMaxSize->setText(QString::fromStdString(SizeFieldText(m_criteria.MaxSize)));
    m_pAttributes->setText(AttributeLetters(m_criteria.Attributes));
}

void CSearchDlg::FillTemplateList() {
    m_pTemplate->clear();
    const auto names = ListSearchTemplates(m_strProgramFolder);
    // A blank entry goes first only when templates exist, so activating it loads nothing and the
    // box can be left empty.
    if (!names.empty()) m_pTemplate->addItem(QString());
    for (const std::string& name : names) InsertSorted(m_pTemplate, FromPath(name));
    m_pTemplate->setEditText(QString());
}

CSearchDlg::~CSearchDlg() {
    // The fields go before QObject disconnects: a focus change then must not
    // reach them.
    disconnect(m_focusWatch);
}

void CSearchDlg::accept() {
    // Dates first: a bound that does not read is told, and nothing changes.
    DATE after = 0, before = 0;
    // Each pair ties an edit to the local bound that ParseOleDate fills; an empty field leaves its
    // bound at 0.
    for (auto [edit, bound] : {std::pair{m_pAfter, &after}, std::pair{m_pBefore, &before}}) {
        const QString text = edit->text().trimmed();
        if (text.isEmpty()) continue;
        // Returning here leaves the criteria untouched and the dialog open, with the bad text
        // selected for retyping.
        if (!ParseOleDate(text, *bound)) {
            AppMessageBox("\"" + Cp(text) + "\" is not a date I can read.\nPlease enter a date such as " +
                              Cp(edit->placeholderText()) + " or leave the field empty.",
                          MB_OK | MB_ICONEXCLAMATION);
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    // Name patterns are matched against the names' own bytes.
    m_criteria.FileName = ToPath(m_pFileName->text());
    m_criteria.Soundex = m_pSoundex->isChecked() ? 1 : 0;
    m_criteria.Reverse = m_pReverse->isChecked() ? 1 : 0;
    m_criteria.SetFolderName(ToPath(m_pFolderName->text()));
    m_criteria.OnOrBefore = after;
    m_criteria.OnOrAfter = before;
    // Sizes and attributes are parsed from single-byte text, unlike the name patterns above.
    m_criteria.MinSize = ParseSizeField(Cp(m_pMinSize->text()));
    m_criteria.MaxSize = ParseSizeField(Cp(m_pMaxSize->text()));
    m_criteria.SetAttributeLetters(Cp(m_pAttributes->text()));
    // Closes the dialog as accepted only after every field has been stored.
    QDialog::accept();
}

void CSearchDlg::OnClearTemplate() {
    // Clears the shared criteria directly, not just the fields shown.
    m_criteria.Clear();
    CriteriaToFields();
}

void CSearchDlg::OnSaveTemplate() {
    const std::string name = ToPath(m_pTemplate->currentText());
    if (name.empty()) {
        AppMessageBoxId(kEnterName);
        return;
    }
    // The path is worked out first, so the invalid-name message can name the file.
    const std::string path = SearchTemplateWritePath(name);
    if (!IsValidTemplateName(name)) {
        AppMessageBox(LoadAppString(kCouldNotCreate) + path);
        return;
    }
    const auto existing = ListSearchTemplates(m_strProgramFolder);
    // The replace prompt is asked only when the name is already saved; any answer but Yes saves
    // nothing.
    if (std::find(existing.begin(), existing.end(), name) != existing.end() &&
        AppMessageBoxId(kReplace, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SearchTemplateFields fields = FieldsShown();
    int err = 0;
    if (!SaveSearchTemplate(name, fields, err)) {
        // EINVAL reads as a name the file could not be created under; any other error is reported
        // as a problem writing.
        AppMessageBox(LoadAppString(err == EINVAL ? kCouldNotCreate : kProblemWriting) + path);
        return;
    }
    // An exact, case-sensitive match keeps the list free of duplicates; an empty list first gets
    // its blank entry, as FillTemplateList gives it.
    if (m_pTemplate->findText(FromPath(name), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        if (m_pTemplate->count() == 0) m_pTemplate->addItem(QString());
        InsertSorted(m_pTemplate, FromPath(name));
    }
    m_pTemplate->setEditText(FromPath(name));
}

void CSearchDlg::OnDeleteTemplate() {
    // The shown text is kept as it stands, so the exact entry is removed from the list.
    const QString shown = m_pTemplate->currentText();
    const std::string name = ToPath(shown);
    if (name.empty()) {
        AppMessageBoxId(kEnterDeleteName);
        return;
    }
    int err = 0;
    // An installed template is never deleted: the message names its file.
    if (!DeleteSearchTemplate(name, err))
        AppMessageBox(LoadAppString(kProblemDeleting) + SearchTemplateReadPath(m_strProgramFolder, name));
    // The entry leaves the list whether or not DeleteSearchTemplate succeeded.
    RemoveTemplateEntry(shown);
}

void CSearchDlg::RemoveTemplateEntry(const QString& name) {
    // The whole name, never another that merely begins with it.
    const int at = m_pTemplate->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) m_pTemplate->removeItem(at);
    m_pTemplate->setEditText(QString());
}

void CSearchDlg::OnGetTemplate() {
    // Focusing the phrase afterwards moves the focus out of the template box, and LoadTemplate has
    // already made OK the default again.
    LoadTemplate(ToPath(m_pTemplate->currentText()));
    m_pPhrase->setFocus();
}

SearchTemplateFields CSearchDlg::FieldsShown() const {
    // UTF-8, so a template keeps every letter of a name pattern.
    SearchTemplateFields fields;
    fields.fileName = ToPath(m_pFileName->text());
    fields.folderName = ToPath(m_pFolderName->text());
    // Dates, sizes and attributes are saved as typed, not parsed, so a template keeps what the
    // user wrote.
    fields.after = ToPath(m_pAfter->text());
    fields.before = ToPath(m_pBefore->text());
    fields.attributes = ToPath(m_pAttributes->text());
    fields.minSize = ToPath(m_pMinSize->text());
    fields.maxSize = ToPath(m_pMaxSize->text());
    fields.soundex = m_pSoundex->isChecked();
    fields.reverse = m_pReverse->isChecked();
    return fields;
}

void CSearchDlg::LoadTemplate(const std::string& name) {
    // OK becomes the default before loading, so Enter searches even when the load fails.
    m_pOk->setDefault(true);
    m_pGet->setDefault(false);
    const SearchTemplateFields shown = FieldsShown();
    // Starting from the shown values, a field the file leaves out compares equal below and is not
    // touched.
    SearchTemplateFields fields = shown;
    int err = 0;
    if (!LoadSearchTemplate(m_strProgramFolder, name, fields, err)) {
        const std::string path = SearchTemplateReadPath(m_strProgramFolder, name);
        // A missing file or an invalid name reads as could-not-open; any other error is reported
        // as a problem reading.
        AppMessageBox(LoadAppString(err == ENOENT || err == EINVAL ? kCouldNotOpen : kProblemReading) + path);
        return;
    }
    // A field the file leaves out keeps what it shows; a file written in
    // Windows-1252 still reads.
    auto put = [](QLineEdit* edit, const std::string& was, const std::string& loaded) {
        // Only changed fields are rewritten, so a field the file does not change keeps its cursor
        // and selection.
        if (loaded != was) edit->setText(FromMessage(loaded));
    };
    put(m_pFileName, shown.fileName, fields.fileName);
    put(m_pFolderName, shown.folderName, fields.folderName);
    put(m_pAfter, shown.after, fields.after);
    put(m_pBefore, shown.before, fields.before);
    put(m_pAttributes, shown.attributes, fields.attributes);
    put(m_pMinSize, shown.minSize, fields.minSize);
    put(m_pMaxSize, shown.maxSize, fields.maxSize);
    // The check boxes take the loaded values, which are still the shown ones when the file does
    // not set them.
    m_pSoundex->setChecked(fields.soundex);
    m_pReverse->setChecked(fields.reverse);
    // The loaded name stays in the box, ready to be saved again or deleted.
    m_pTemplate->setEditText(FromPath(name));
}
