#pragma once

#include "bookmarks/Bookmark.h"
#include "bookmarks/BookmarkImport.h"

#include <QDialog>
#include <QFuture>
#include <QHash>
#include <memory>
#include <optional>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPushButton;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

// The import panel: the browsers' bookmark files found on this machine and any other file, and the
// chosen file's folders with check boxes. Only folders are listed (with how many web links each holds),
// so even a huge collection shows at once. Both the reading of a file and the import of the chosen folders
// (each stored icon decoded) run away from the window's thread, their progress shown; the panel's Cancel
// stops either and closes the panel without anything imported.
class BookmarkImportDialog : public QDialog
{
    Q_OBJECT

public:
    // home: the folder below which the browsers' profiles are looked for.
    explicit BookmarkImportDialog(const QString& home, QWidget* parent = nullptr);
    // Stops whatever the panel still has under way.
    ~BookmarkImportDialog() override;

    // Starts reading the bookmarks of the file at path, which then lists their folders; a file that cannot
    // be read leaves the list empty and says why. A reading still under way is stopped.
    void loadFile(const QString& path);
    // True from loadFile until its folders (or its failure) are shown.
    bool isLoading() const { return m_loading; }
    // Imports the checked folders away from the window's thread (what the Import button does); the panel
    // is accepted once they are imported.
    void startImport();
    // True from startImport until the panel is accepted or the import stopped.
    bool isImporting() const { return m_importing; }
    // Stops the reading or import under way, waiting until it has stopped, and closes the panel.
    void reject() override;

    // Once the panel is accepted: the orbels of the checked folders and what the import brought and left
    // out (see BookmarkImport::orbels); their links are not given icon file names yet.
    OrbelList importedOrbels() const { return m_imported; }
    BookmarkImport::Summary importSummary() const { return m_summary; }

    // Whether the links without a stored icon should get the icon their site offers (on unless unchecked).
    bool fetchesIcons() const;

    QListWidget* sourceList() const { return m_sources; }
    QCheckBox* fetchIconsBox() const { return m_fetchIcons; }
    QTreeWidget* folderTree() const { return m_tree; }
    QLabel* messageLabel() const { return m_message; }
    QProgressBar* progressBar() const { return m_progress; }
    // The reading or import under way, or the last one run.
    QFuture<void> work() const { return m_work; }

Q_SIGNALS:
    // The file loadFile was last given is read and its folders, or why there are none, shown.
    void fileLoaded();

private:
    void chooseOtherFile();
    void stopWork();
    void setChoosing(bool enabled);
    void showFile(std::optional<Bookmark> root, const QString& error);
    void addFolders(const Bookmark& folder, QTreeWidgetItem* parent);
    void updateImportButton();

    QListWidget* m_sources;
    QTreeWidget* m_tree;
    QLabel* m_message;
    QCheckBox* m_fetchIcons;
    QProgressBar* m_progress;
    QPushButton* m_otherFile;
    QDialogButtonBox* m_buttons;
    // Shared with an import under way, which reads it after the panel may be gone.
    std::shared_ptr<const Bookmark> m_root;
    QHash<const QTreeWidgetItem*, const Bookmark*> m_folders;
    QFuture<void> m_work;
    // Counts the files asked for, so that the answer for one that was replaced is dropped.
    int m_loads = 0;
    bool m_loading = false;
    bool m_importing = false;
    OrbelList m_imported;
    BookmarkImport::Summary m_summary;
};
