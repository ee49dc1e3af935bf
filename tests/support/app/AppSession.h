#pragma once

#include "ProgramSession.h"
#include "ScriptedAlerts.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"
#include "views/SegmentedControl.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <memory>

// The same window as the running program's, laid out at the same size but never shown: where its
// buttons and cells lie, so that the clicks land on them in the real program.
struct LayoutReplica
{
    ScriptedAlerts alerts;
    MorphClock clock;
    MainWindow window;
    MainWindowController controller{window, alerts, clock};

    explicit LayoutReplica(const QSize& size)
    {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        window.resize(size);
        QCoreApplication::processEvents();
    }

    QPoint centreOf(QWidget* widget) const { return widget->mapTo(&window, widget->rect().center()); }

    QPoint cell(QTableView* table, int row, int column) const
    {
        const int height = table->verticalHeader()->defaultSectionSize();
        const QHeaderView* columns = table->horizontalHeader();
        const QPoint inViewport(columns->sectionViewportPosition(column) + columns->sectionSize(column) / 2,
                                row * height + height / 2);
        return table->viewport()->mapTo(&window, inViewport);
    }
};

// The real program with a home folder of its own, driven through its window with the mouse and keyboard
// at the places a replica of its window shows.
class Session : public ProgramSession
{
public:
    using ProgramSession::ProgramSession;

    bool start()
    {
        if (!ProgramSession::start())
            return false;
        const QSize size = windowSize();
        m_layout = std::make_unique<LayoutReplica>(size);
        return size.isValid();
    }

    LayoutReplica& layout() { return *m_layout; }

    // Double-clicks the cell, replaces its text and commits it.
    void editCell(QTableView* table, int row, int column, const QString& text)
    {
        click(layout().cell(table, row, column), 2);
        key(QStringLiteral("ctrl+a"));
        type(text);
        key(QStringLiteral("Return"));
    }
    void pressSegment(SegmentedControl* control, int segment)
    {
        click(layout().centreOf(control->segment(segment)));
    }

    // The File menu's command with that mnemonic, then its file dialog: the path typed into the name
    // field and taken.
    bool chooseInPanel(const QString& mnemonic, const QString& path)
    {
        activate();
        key(QStringLiteral("alt+f"));
        key(mnemonic);
        return answerFileDialog(path, QStringLiteral("round-trip-no-panel"));
    }

private:
    std::unique_ptr<LayoutReplica> m_layout;
};
