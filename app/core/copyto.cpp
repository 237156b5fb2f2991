/*
 * Copies a selection of files and folders to a typed absolute path, as a folder to put them in, as
 * one file name, or as a zip archive. Run decides which of these the path is, then hands each
 * entry to CopyEntry or AddEntryToZip. CopyEntry copies a plain file through CopyOneFile and a
 * folder through CopyFolder, which recurses and copies links with CopyLink. AddEntryToZip adds
 * archive members at once but collects plain files, which Run writes in one call at the end. The
 * flags m_bAll and m_bCancelled are reset by Run and shared by every step, so an All or Cancel
 * answer holds for the rest of the run.
 */
#include "copyto.h"

#include <algorithm>
#include <cerrno>

#include "base/exceptions.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "os/copyfile.h"
#include "os/dirlist.h"
#include "os/errtext.h"
#include "os/file.h"
#include "zip/archivepath.h"
#include "zip/zipmember.h"
#include "zip/zipreader.h"

namespace {

// "%s" filled in one pass, so a "%s" inside a file name stays as it is.
std::string FillStrings(const std::string& text, std::initializer_list<std::string> values) {
    // Fills each "%s" with the next value in one left-to-right pass, and inserted text is never
    // scanned again. For example, "copy %s to %s" with {"a%s", "b"} gives "copy a%s to b". Once
    // the values run out, any further "%s" is copied literally.
    std::string out;
    auto value = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && value != values.end()) {
            out += *value++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void Status(const std::string& text) { GetTovrinApp()->SetStatusMessage(text); }

bool Exists(const std::string& path) {
    DirEntry info;
    return GetPathInfo(path, info) == 0;
}

bool IsFolder(const std::string& path) {
    DirEntry info;
    return GetPathInfo(path, info, true) == 0 && info.type == EntryType::folder;
}

// The size check keeps a lone "/" intact: "/a//" becomes "/a", but "/" stays "/".
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// For example, "/x/y/" gives "y"; a path with no slash is returned whole.
std::string LastPart(const std::string& path) {
    const std::string bare = WithoutTrailingSlashes(path);
    const std::size_t slash = bare.rfind('/');
    return slash == std::string::npos ? bare : bare.substr(slash + 1);
}

// For example, "/x/y" gives "/x", "/y" gives "/" and "y" gives ".".
std::string ParentOf(const std::string& path) {
    const std::string bare = WithoutTrailingSlashes(path);
    const std::size_t slash = bare.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : bare.substr(0, slash);
}

// True when folder is inside, or is, the folder root (both resolved).
bool LiesInside(const std::string& folder, const std::string& root) {
    // The added slash stops "/a/bc" from counting as inside "/a/b". A root of "/" is used as the
    // prefix as it is, so every absolute folder lies inside it.
    if (folder == root) return true;
    const std::string prefix = root == "/" ? root : root + "/";
    return folder.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string OverwriteMessage(const std::string& target) {
    return target + "\nAlready exists!\nDo you wish to overwrite it?";
}

// Only ASCII capitals are lowered, so "sub dir/UP.ZIP" matches ".zip". A last part shorter than
// four characters cannot hold the extension. An existing folder such as "xfolder.zip" is not
// treated as an archive; files are copied into it.
bool IsZipDestination(const std::string& destination) {
    if (destination.empty() || destination.back() == '/') return false;
    const std::string last = LastPart(destination);
    if (last.size() < 4) return false;
    std::string ext = last.substr(last.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return ext == ".zip" && !IsFolder(destination);
}

// EEXIST is accepted only when the path now is a folder. Any other failure shows the errno text
// and returns false, and the user gets no Cancel choice here.
bool CCopyTo::CreateFolder(const std::string& folder) {
    const int err = os::MakeFolder(folder);
    if (err == 0 || (err == EEXIST && IsFolder(folder))) return true;
    AppMessageBox(LoadAppString(40043) + folder + "\n\n" + ErrnoText(err), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// With err 0 the errno line is left out. OK lets the caller go on with the next item; Cancel also
// sets m_bCancelled, which stops Run's loop and every level of a folder walk.
CCopyTo::Step CCopyTo::Failed(const std::string& source, const std::string& target, int err) {
    std::string text = LoadAppString(40044) + source + "\nto\n" + target;
    if (err != 0) text += "\n\n" + ErrnoText(err);
    if (AppMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL) {
        m_bCancelled = true;
        return Step::cancel;
    }
    return Step::next;
}

// No question is asked when the target is absent or All was answered earlier in this run. Cancel
// returns false just like No, so callers tell the two apart by m_bCancelled.
bool CCopyTo::MayReplace(const std::string& target) {
    if (m_bAll || !Exists(target)) return true;
    switch (m_question.Ask(OverwriteMessage(target))) {
        case OverwriteAnswer::all:
            m_bAll = true;
            return true;
        case OverwriteAnswer::yes:
            return true;
        case OverwriteAnswer::no:
            return false;
        case OverwriteAnswer::cancel:
            m_bCancelled = true;
            return false;
    }
    // Reached only for a value outside the four answers; the target is then kept.
    return false;
}

// The search starts at 1 so the root's leading slash does not give an empty folder name. Each
// prefix that ends before a slash is made if missing. For example, "/t/n1/n2/" makes /t, /t/n1 and
// /t/n1/n2, and a last part with no slash after it is left alone. A prefix ending in '/' comes
// from a doubled slash and is skipped.
bool CCopyTo::CreateFoldersOnWay(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (folder.back() != '/' && !IsFolder(folder) && !CreateFolder(folder)) return false;
    }
    return true;
}

// On success, appendNames tells Run whether each entry's name goes under destination. A trailing
// "/." loses only the dot, so "out/." becomes "out/" and is still read as a folder. An existing
// file may be replaced only by one file given without a trailing slash. A missing path becomes a
// folder when it ends in '/' (CreateFoldersOnWay has already made it) or when several entries or a
// folder must go in. Otherwise it is the new name of the single file.
bool CCopyTo::PrepareDestination(std::string& destination, bool mustBeFolder, bool& appendNames) {
    appendNames = false;
    if (destination.size() >= 2 && destination.compare(destination.size() - 2, 2, "/.") == 0)
        destination.resize(destination.size() - 1);
    DirEntry info;
    if (GetPathInfo(destination, info, true) == 0) {
        if (info.type == EntryType::folder) {
            appendNames = true;
            destination = WithoutTrailingSlashes(destination);
            return true;
        }
        if (mustBeFolder || destination.back() == '/') {
            AppMessageBox("Several files or a folder can only be copied into a folder:\n" +
                              destination,
                          MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        return true;
    }
    if (!CreateFoldersOnWay(destination)) return false;
    if (destination.back() == '/') {
        appendNames = true;
    } else if (mustBeFolder) {
        if (!CreateFolder(destination)) return false;
        appendNames = true;
    }
    destination = WithoutTrailingSlashes(destination);
    return true;
}

// State is cleared first, so a second Run on the same object starts with no All answer, no cancel
// and no collected archive files.
void CCopyTo::Run(const std::vector<SelectedFile>& entries, const std::string& typed) {
    m_bAll = m_bCancelled = false;
    m_zipFiles.clear();
    m_zipNames.clear();
    if (entries.empty() || typed.empty()) return;
    if (typed.front() != '/') {
        AppMessageBox("The destination must be a full path:\n" + typed, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::string destination = typed;
    const bool zip = IsZipDestination(destination);
    // Several entries, or any folder, can only land inside a folder, never on one file name.
    const bool mustBeFolder = entries.size() > 1 || entries.front().isFolder;
    bool appendNames = false;
    // Existing member names are loaded so a clash asks the overwrite question. An archive that
    // cannot be read leaves the set empty, and its names are then not checked.
    if (zip) {
        if (!CreateFoldersOnWay(destination)) return;
        CZipReader reader;
        std::string error;
        if (Exists(destination) && reader.Open(destination, &error)) {
            ZipMember member;
            for (std::uint64_t i = 0; i < reader.GetCount(); ++i)
                if (reader.GetMember(i, member, &error)) m_zipNames.insert(member.name);
        }
    } else if (!PrepareDestination(destination, mustBeFolder, appendNames)) {
        return;
    }

    // An exception from any copy ends the loop with one message. Files collected for an archive up
    // to that point, or up to a Cancel, are still written below.
    try {
        for (const SelectedFile& entry : entries) {
            if (m_bCancelled) break;
            if (zip) {
                AddEntryToZip(entry, destination);
                continue;
            }
            // A folder's last part is taken from its path, a file's from its name field.
            const std::string name =
                entry.isFolder ? LastPart(entry.path) : LastPart(entry.name);
            CopyEntry(entry, appendNames ? destination + "/" + name : destination);
        }
    } catch (const std::exception&) {
        AppMessageBox(" List copy failed!", MB_OK);
    }
    if (zip && !m_zipFiles.empty()) {
        Status(FillStrings(LoadAppString(40069), {destination}));
        if (!AddFilesToZip(m_zipFiles, destination, m_index))
            AppMessageBox(LoadAppString(40045) + destination, MB_OK | MB_ICONEXCLAMATION);
    }
    Status("Done");
}

// Only a real file is checked for being the target itself; an archive member cannot be. A folder's
// source and the target's parent are resolved, because the target may not exist yet. For example,
// source /r/src/sub and target /r/src/sub/inner/sub resolve to a target inside the source, which
// is refused with EINVAL. An archive member selected as a folder is refused without an errno text.
void CCopyTo::CopyEntry(const SelectedFile& entry, const std::string& target) {
    const std::string source = entry.path;
    const bool member = FindMemberArchive(source) != std::string::npos;
    if (!entry.isFolder) {
        if (!member && os::IsSameFile(source, target)) {
            Failed(source, target);
            return;
        }
        if (!MayReplace(target)) return;
        CopyOneFile(source, target);
        return;
    }
    std::string resolvedSource, resolvedParent;
    if (member || os::ResolvePath(source, resolvedSource) != 0 ||
        os::ResolvePath(ParentOf(target), resolvedParent) != 0) {
        Failed(source, target, member ? 0 : ENOENT);
        return;
    }
    const std::string resolvedTarget =
        (resolvedParent == "/" ? resolvedParent : resolvedParent + "/") + LastPart(target);
    if (LiesInside(resolvedTarget, resolvedSource)) {
        Failed(source, target, EINVAL);
        return;
    }
    if (!MayReplace(target)) return;
    DirEntry info;
    if (GetPathInfo(target, info) == 0) {
        if (info.type != EntryType::folder) {
            Failed(source, target, ENOTDIR);
            return;
        }
    } else if (!CreateFolder(target)) {
        return;
    }
    // The trailing slash is needed because CopyFolder joins entry names straight onto
    // sourceFolder.
    CopyFolder(WithoutTrailingSlashes(source) + "/", target);
}

// shown is only the name used in the question; it is never created.
void CCopyTo::AddEntryToZip(const SelectedFile& entry, const std::string& zipFile) {
    const std::string& source = entry.path;
    const std::string shown = zipFile + "/" + LastPart(source);
    // The archive holds no folders and cannot take itself in.
    if (entry.isFolder || os::IsSameFile(source, zipFile)) {
        Failed(source, zipFile, entry.isFolder ? EISDIR : 0);
        return;
    }
    const std::string name = LastPart(source);
    // Yes or All drops any file collected earlier under the same last part, so only the later one
    // goes in. For example, src/a.txt then src/sub/a.txt leaves the second.
    if (m_zipNames.count(name)) {
        if (!m_bAll) {
            switch (m_question.Ask(OverwriteMessage(shown))) {
                case OverwriteAnswer::all:
                    m_bAll = true;
                    break;
                case OverwriteAnswer::yes:
                    break;
                case OverwriteAnswer::no:
                    return;
                case OverwriteAnswer::cancel:
                    m_bCancelled = true;
                    return;
            }
        }
        std::erase_if(m_zipFiles, [&](const std::string& f) { return LastPart(f) == name; });
    }
    m_zipNames.insert(name);
    const std::size_t pos = FindMemberArchive(source);
    if (pos == std::string::npos) {
        m_zipFiles.push_back(source);
        return;
    }
    // An archive member is extracted and added right away, and the extracted copy is deleted
    // whether or not the add worked.
    const std::string copy = ExtractZipMember(source, pos, true, m_index);
    const bool added = !copy.empty() && AddFilesToZip({copy}, zipFile, m_index);
    DeleteExtractedCopy(copy);
    if (!added) Failed(source, zipFile);
}

// A member is extracted and then moved over the target, so the status line shows the copy text
// only for plain files.
CCopyTo::Step CCopyTo::CopyOneFile(const std::string& source, const std::string& target) {
    const std::size_t pos = FindMemberArchive(source);
    if (pos != std::string::npos) {
        const std::string copy = ExtractZipMember(source, pos, true, m_index);
        if (copy.empty()) return Failed(source, target);
        const int err = os::MoveFileReplacing(copy, target);
        DeleteExtractedCopy(copy);
        return err == 0 ? Step::next : Failed(source, target, err);
    }
    Status(FillStrings(LoadAppString(40070), {source, target}));
    const int err = os::CopyFileReplacing(source, target);
    return err == 0 ? Step::next : Failed(source, target, err);
}

// The link text is copied as it is, so a relative link such as "../.." now points relative to its
// new place. An existing folder at the target is refused with EISDIR and never removed; any other
// existing target is removed first.
CCopyTo::Step CCopyTo::CopyLink(const std::string& source, const std::string& target) {
    std::string text;
    int err = os::ReadLink(source, text);
    DirEntry info;
    if (err == 0 && GetPathInfo(target, info) == 0)
        err = info.type == EntryType::folder ? EISDIR : os::RemovePath(target);
    if (err == 0) err = os::MakeLink(text, target);
    return err == 0 ? Step::next : Failed(source, target, err);
}

// sourceFolder ends in '/' and targetFolder does not, which is why the two joins differ. No on one
// entry skips only that entry; a cancel from any depth is returned upward at once.
CCopyTo::Step CCopyTo::CopyFolder(const std::string& sourceFolder, const std::string& targetFolder) {
    std::vector<DirEntry> entries;
    if (int err = ListFolder(sourceFolder, entries, true); err != 0)
        return Failed(sourceFolder, targetFolder, err);
    for (const DirEntry& entry : entries) {
        if (m_bCancelled) return Step::cancel;
        const std::string source = sourceFolder + entry.name;
        const std::string target = targetFolder + "/" + entry.name;
        if (!MayReplace(target)) {
            if (m_bCancelled) return Step::cancel;
            continue;
        }
        Step step = Step::next;
        switch (entry.type) {
            case EntryType::file:
                Status(FillStrings(LoadAppString(40070), {source, target}));
                if (int err = os::CopyFileReplacing(source, target); err != 0)
                    step = Failed(source, target, err);
                break;
            case EntryType::folder: {
                // Looked at without following: a link standing at the target
                // must not lead the copy out of the target folder.
                DirEntry info;
                if (GetPathInfo(target, info) == 0) {
                    if (info.type != EntryType::folder) {
                        step = Failed(source, target, ENOTDIR);
                        break;
                    }
                } else if (!CreateFolder(target)) {
                    break;
                }
                step = CopyFolder(source + "/", target);
                break;
            }
            case EntryType::link:
                step = CopyLink(source, target);
                break;
            case EntryType::other:
                // Entries that are not files, folders or links are refused one by one, and the
                // user may go on.
                step = Failed(source, target, EINVAL);
                break;
        }
        if (step == Step::cancel) return step;
    }
    return Step::next;
}
