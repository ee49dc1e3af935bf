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
// so even a huge collection shows at once.
class BookmarkImportDialog : public QDialog
{
    Q_OBJECT

public:
    // home: the folder below which the browsers' profiles are looked for.
    explicit BookmarkImportDialog(const QString& home, QWidget* parent = nullptr);

    // Reads the bookmarks of the file at path and lists their folders; a file that cannot be read leaves
    // the list empty and says why.
    void loadFile(const QString& path);

    // The orbels of the checked folders; see BookmarkImport::orbels.
    OrbelList chosenOrbels(const std::function<QString()>& nextIconFilename,
                           BookmarkImport::Summary* summary) const;

    // Whether the links without a stored icon should get the icon their site offers (on unless unchecked).
    bool fetchesIcons() const;

    QListWidget* sourceList() const { return m_sources; }
    QCheckBox* fetchIconsBox() const { return m_fetchIcons; }
    QTreeWidget* folderTree() const { return m_tree; }
    QLabel* messageLabel() const { return m_message; }

private:
    void chooseOtherFile();
    void addFolders(const Bookmark& folder, QTreeWidgetItem* parent);
    void updateImportButton();

    QListWidget* m_sources;
    QTreeWidget* m_tree;
    QLabel* m_message;
    QCheckBox* m_fetchIcons;
    QDialogButtonBox* m_buttons;
    std::optional<Bookmark> m_root;
    QHash<const QTreeWidgetItem*, const Bookmark*> m_folders;
};
