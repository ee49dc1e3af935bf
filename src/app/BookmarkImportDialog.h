#pragma once

#include "bookmarks/Bookmark.h"
#include "bookmarks/BookmarkImport.h"

#include <QDialog>
#include <QHash>
#include <optional>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The import panel: the browsers' bookmark files found on this machine and any other file, and the
// chosen file's folders with check boxes. Only folders are listed (with how many web links each holds),
// so even a huge collection shows at once. A file is read away from the window's thread: the panel says
// it is reading, stays usable, and its Cancel leaves at once whatever the reading does.
class BookmarkImportDialog : public QDialog
{
    Q_OBJECT

public:
    // home: the folder below which the browsers' profiles are looked for.
    explicit BookmarkImportDialog(const QString& home, QWidget* parent = nullptr);

    // Starts reading the bookmarks of the file at path, which then lists their folders; a file that cannot
    // be read leaves the list empty and says why. A reading still under way is dropped.
    void loadFile(const QString& path);
    // True from loadFile until its folders (or its failure) are shown.
    bool isLoading() const { return m_loading; }

    // The orbels of the checked folders; see BookmarkImport::orbels.
    OrbelList chosenOrbels(const std::function<QString()>& nextIconFilename,
                           BookmarkImport::Summary* summary) const;

    // Whether the links without a stored icon should get the icon their site offers (on unless unchecked).
    bool fetchesIcons() const;

    QListWidget* sourceList() const { return m_sources; }
    QCheckBox* fetchIconsBox() const { return m_fetchIcons; }
    QTreeWidget* folderTree() const { return m_tree; }
    QLabel* messageLabel() const { return m_message; }

Q_SIGNALS:
    // The file loadFile was last given is read and its folders, or why there are none, shown.
    void fileLoaded();

private:
    void chooseOtherFile();
    void showFile(std::optional<Bookmark> root, const QString& error);
    void addFolders(const Bookmark& folder, QTreeWidgetItem* parent);
    void updateImportButton();

    QListWidget* m_sources;
    QTreeWidget* m_tree;
    QLabel* m_message;
    QCheckBox* m_fetchIcons;
    QDialogButtonBox* m_buttons;
    std::optional<Bookmark> m_root;
    QHash<const QTreeWidgetItem*, const Bookmark*> m_folders;
    // Counts the files asked for, so that the answer for one that was replaced is dropped.
    int m_loads = 0;
    bool m_loading = false;
};
