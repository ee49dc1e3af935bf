/*
 * Builds the import panel and runs its two slow jobs on pool threads through runAway: reading a
 * bookmark file, and turning the checked folders into orbels. loadFile and startImport each set
 * their flag, show the busy bar, start a worker and keep its future in m_work, so stopWork can
 * cancel and wait on whichever runs. A watcher's finished handler brings the result back on the
 * window's thread. showFile fills the tree through addFolders, which maps each tree item to the
 * folder it stands for in m_folders; startImport and updateImportButton read the check boxes
 * through that map.
 */
#include "app/BookmarkImportDialog.h"

#include "bookmarks/BookmarkReader.h"
#include "bookmarks/BookmarkSources.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace {

// What a reading thread hands back: the parsed root, or no root and the reader's error text.
struct Reading
{
    std::optional<Bookmark> root;
    QString error;
};

// What the import thread hands back: the orbels built from the chosen folders and the summary of
// what was brought and left out.
struct Imported
{
    OrbelList orbels;
    BookmarkImport::Summary summary;
};

// Runs work on a thread of the pool; the future it gives finishes when work returns, with its result unless
// the future was cancelled first. work is given the promise, to report progress and see a cancel.
template <typename T, typename Work> QFuture<T> runAway(Work work)
{
    // The promise is shared with the pool's lambda, so it lives until the task ends no matter how
    // long the caller keeps the future.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        promise->start();
        // A cancel that came before the task got a thread skips the work altogether.
        if (!promise->isCanceled()) {
            T result = work(*promise);
            // A cancel during the work drops its result, so the watchers see a result count of 0
            // and their handlers return early.
            if (!promise->isCanceled())
                promise->addResult(std::move(result));
        }
        // finish runs whether or not the work ran, which lets the wait in stopWork return.
        promise->finish();
    });
    return future;
}

// Counts only direct children that are links with a web address; e.g. a folder with two web links,
// one link that is not a web address and a subfolder of five web links gives 2, the five counting
// for the subfolder.
int webLinkCount(const Bookmark& folder)
{
    int count = 0;
    for (const Bookmark& entry : folder.children) {
        if (entry.kind == Bookmark::Kind::Link && BookmarkImport::isWebAddress(entry.url))
            ++count;
    }
    return count;
}

} // namespace

BookmarkImportDialog::BookmarkImportDialog(const QString& home, QWidget* parent)
    : QDialog(parent), m_sources(new QListWidget(this)), m_tree(new QTreeWidget(this)),
      m_message(new QLabel(this)),
      m_fetchIcons(new QCheckBox(tr("&Fetch each site's icon for links the browser kept none for"), this)),
      m_progress(new QProgressBar(this)), m_otherFile(new QPushButton(tr("&Other File\u2026"), this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(tr("Import Bookmarks"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Bookmarks of this computer's browsers:"), this));
    // Each place found becomes a row whose user data is the file's path, which the
    // currentItemChanged handler loads.
    for (const BookmarkSources::Source& source : BookmarkSources::usualPlaces(home)) {
        auto* item = new QListWidgetItem(source.label, m_sources);
        item->setData(Qt::UserRole, source.path);
        item->setToolTip(source.path);
    }
    // The placeholder row has no path in its user data, so selecting it loads nothing.
    if (m_sources->count() == 0)
        m_sources->addItem(tr("(none found)"));
    // Caps the list at five rows plus its frame; further rows scroll.
    m_sources->setMaximumHeight(m_sources->sizeHintForRow(0) * 5 + 2 * m_sources->frameWidth());
    layout->addWidget(m_sources);
    layout->addWidget(m_otherFile, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(tr("Folders to import, each as an orbel:"), this));
    m_tree->setHeaderLabels({tr("Folder"), tr("Links")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setStretchLastSection(false);
    m_tree->setUniformRowHeights(true);
    layout->addWidget(m_tree, 1);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    m_progress->setTextVisible(false);
    m_progress->hide();
    layout->addWidget(m_progress);
    m_fetchIcons->setChecked(true);
    layout->addWidget(m_fetchIcons);
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("Import"));
    layout->addWidget(m_buttons);
    resize(520, 560);
    // The keyboard goes from the browsers found to the other file, then to the folders.
    setTabOrder(m_sources, m_otherFile);
    setTabOrder(m_otherFile, m_tree);
    setTabOrder(m_tree, m_fetchIcons);

    connect(m_sources, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && !item->data(Qt::UserRole).toString().isEmpty())
            loadFile(item->data(Qt::UserRole).toString());
    });
    connect(m_otherFile, &QPushButton::clicked, this, &BookmarkImportDialog::chooseOtherFile);
    connect(m_tree, &QTreeWidget::itemChanged, this, &BookmarkImportDialog::updateImportButton);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &BookmarkImportDialog::startImport);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &BookmarkImportDialog::reject);
    // Import starts disabled, as no folder is listed yet.
    updateImportButton();
}

BookmarkImportDialog::~BookmarkImportDialog()
{
    stopWork();
}

void BookmarkImportDialog::reject()
{
    stopWork();
    QDialog::reject();
}

// The reader and the import ask for a cancel between small steps, so the wait is short; waiting keeps a
// stopped import from running on after the panel, in time and in memory.
void BookmarkImportDialog::stopWork()
{
    m_work.cancel();
    m_work.waitForFinished();
    // The controls come back only when something was under way; a call from loadFile with nothing
    // running changes nothing here.
    if (m_loading || m_importing) {
        m_loading = false;
        m_importing = false;
        m_progress->hide();
        setChoosing(true);
    }
}

void BookmarkImportDialog::setChoosing(bool enabled)
{
    m_sources->setEnabled(enabled);
    m_otherFile->setEnabled(enabled);
    m_tree->setEnabled(enabled);
    m_fetchIcons->setEnabled(enabled);
    updateImportButton();
}

void BookmarkImportDialog::chooseOtherFile()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Import Bookmarks"));
    if (!path.isEmpty()) {
        // With no current row, picking a browser's file afterwards is again a change of the
        // current item and loads it.
        m_sources->setCurrentItem(nullptr);
        loadFile(path);
    }
}

void BookmarkImportDialog::loadFile(const QString& path)
{
    stopWork();
    {
        // m_folders still points at these items until it is cleared below, so the tree's signals
        // are held while they are deleted.
        const QSignalBlocker blocker(m_tree);
        m_tree->clear();
    }
    m_folders.clear();
    m_root.reset();
    m_loading = true;
    m_message->setText(tr("Reading %1\u2026").arg(QFileInfo(path).fileName()));
    // How far a file is read is not known: the bar only shows that the reading goes on.
    m_progress->setRange(0, 0);
    m_progress->show();
    updateImportButton();
    // Every reader is bounded, but a large or hostile file still takes seconds the window must not wait.
    auto* watcher = new QFutureWatcher<Reading>(this);
    // load keeps this request's number; a later loadFile raises m_loads, so this handler then
    // returns without showing the replaced file.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, load = ++m_loads] {
        watcher->deleteLater();
        if (load != m_loads || watcher->future().isCanceled() || watcher->future().resultCount() == 0)
            return;
        Reading reading = watcher->future().result();
        showFile(std::move(reading.root), reading.error);
    });
    // The reader polls the callback between its steps and stops once the promise is cancelled.
    const QFuture<Reading> future = runAway<Reading>([path](QPromise<Reading>& promise) {
        Reading reading;
        reading.root =
            BookmarkReader::read(path, &reading.error, [&promise] { return promise.isCanceled(); });
        return reading;
    });
    watcher->setFuture(future);
    // Kept as QFuture<void> so that stopWork cancels and waits on either kind of work through one
    // member.
    m_work = QFuture<void>(future);
}

void BookmarkImportDialog::startImport()
{
    // Ignored while nothing is loaded or work is under way, so a second press cannot start a
    // second worker.
    if (!m_root || m_loading || m_importing)
        return;
    QSet<const Bookmark*> chosen;
    for (auto it = m_folders.constBegin(); it != m_folders.constEnd(); ++it) {
        if (it.key()->checkState(0) == Qt::Checked)
            chosen.insert(it.value());
    }
    // With no folder checked nothing starts and the panel stays open.
    if (chosen.isEmpty())
        return;
    m_importing = true;
    setChoosing(false);
    m_message->setText(tr("Importing the links and their icons\u2026"));
    m_progress->setRange(0, 0);
    m_progress->show();
    auto* watcher = new QFutureWatcher<Imported>(this);
    // The worker's progress goes straight to the bar; until its first report the range stays 0 to
    // 0, which shows as busy.
    connect(watcher, &QFutureWatcherBase::progressRangeChanged, m_progress, &QProgressBar::setRange);
    connect(watcher, &QFutureWatcherBase::progressValueChanged, m_progress, &QProgressBar::setValue);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // stopWork clears m_importing before this handler can run, so a result that comes after a
        // cancel is dropped and the panel is not accepted.
        if (!m_importing || watcher->future().isCanceled() || watcher->future().resultCount() == 0)
            return;
        Imported imported = watcher->future().result();
        m_imported = std::move(imported.orbels);
        m_summary = imported.summary;
        m_importing = false;
        // The orbels, the summary and the flag are set before accept, so importedOrbels and
        // importSummary are ready for whoever reacts to the acceptance.
        accept();
    });
    // The worker holds the tree itself: the chosen folders point into it.
    const QFuture<Imported> future = runAway<Imported>([root = m_root, chosen](QPromise<Imported>& promise) {
        Imported imported;
        imported.orbels = BookmarkImport::orbels(
            *root, chosen, [] { return QString(); }, &imported.summary,
            [&promise](int done, int total) {
                // The range is told once: each change of it is a message to the window.
                if (done == 0)
                    promise.setProgressRange(0, total);
                promise.setProgressValue(done);
                // The import asks through this return value whether to go on, so a cancel stops it
                // at its next step.
                return !promise.isCanceled();
            });
        return imported;
    });
    watcher->setFuture(future);
    m_work = QFuture<void>(future);
}

void BookmarkImportDialog::showFile(std::optional<Bookmark> root, const QString& error)
{
    // Checking boxes in addFolders would emit itemChanged for each folder; blocked, the button is
    // updated once at the end.
    const QSignalBlocker blocker(m_tree);
    m_loading = false;
    m_progress->hide();
    // The tree moves into a shared pointer so that an import worker can hold it on its own.
    m_root = root ? std::make_shared<const Bookmark>(std::move(*root)) : nullptr;
    if (!m_root) {
        m_message->setText(error);
    } else {
        addFolders(*m_root, nullptr);
        m_tree->expandAll();
        // m_folders is empty only when the root was not listed and held no subfolder.
        m_message->setText(m_folders.isEmpty() ? tr("The file holds no folder with web links.") : QString());
    }
    updateImportButton();
    // Emitted for a file that failed to read as well.
    Q_EMIT fileLoaded();
}

void BookmarkImportDialog::addFolders(const Bookmark& folder, QTreeWidgetItem* parent)
{
    const int links = webLinkCount(folder);
    // item stays parent when this folder is not listed, so its subfolders become rows at that
    // level; e.g. an untitled root without direct links is skipped and the folders below it become
    // top-level rows.
    QTreeWidgetItem* item = parent;
    // The untitled root of a browser's own folders shows only when links lie directly in it.
    if (parent || links > 0 || !folder.title.isEmpty()) {
        item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, folder.title.isEmpty() ? tr("Bookmarks") : folder.title);
        item->setText(1, QString::number(links));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // Only a folder with web links of its own makes an orbel, so only such a folder can be chosen.
        if (links > 0)
            item->setCheckState(0, Qt::Checked);
        else
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // Folders that cannot be checked are mapped too; every reader of the map goes by the check
        // state.
        m_folders.insert(item, &folder);
    }
    for (const Bookmark& entry : folder.children) {
        if (entry.kind == Bookmark::Kind::Folder)
            addFolders(entry, item);
    }
}

void BookmarkImportDialog::updateImportButton()
{
    bool any = false;
    // Stops at the first checked folder.
    for (auto it = m_folders.constBegin(); it != m_folders.constEnd() && !any; ++it)
        any = it.key()->checkState(0) == Qt::Checked;
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(any && !m_importing);
}

bool BookmarkImportDialog::fetchesIcons() const
{
    return m_fetchIcons->isChecked();
}
