#pragma once

#include "PaletteIndex.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>

class MemTable;
class QAction;
class QLineEdit;
class QListWidget;

// The command palette (Ctrl+K): a search box over the main window with the modules of the
// user's catalogue and the shell's commands and desks below it. Typing filters (PinyinKey),
// Up/Down move, Enter opens the module (moduleChosen) or runs the command, Escape or
// leaving the palette closes it. Commands that are hidden (an administrator's command for
// another user) are not offered. Lives as a child of the main window, so that it needs no
// window of its own.
class CommandPalette : public QFrame
{
    Q_OBJECT

public:
    static constexpr int shownRows = 50;

    explicit CommandPalette(QWidget *parent);

    // What the palette offers, built into its index once per catalogue load.
    void setContent(const QList<QAction *> &commands, const MemTable &CDS1);
    // Shows the palette with an empty box: the recent modules (keys, newest first) first.
    void popup(const QStringList &recent);
    // The captions listed now, in their order.
    QStringList shownCaptions() const;

signals:
    void moduleChosen(int recNo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Target
    {
        int recNo = 0;             // a module's catalogue record
        QPointer<QAction> command; // or a command
    };

    void search(const QString &text);
    void choose(int row);
    void place();
    bool offered(int entry) const;

    QLineEdit *m_query;
    QListWidget *m_results;
    PaletteIndex m_index;
    QList<Target> m_targets; // per index entry
    QStringList m_recent;
    QList<int> m_shownEntries;
    int m_commandCount = 0; // commands may be hidden, so a search asks for this many more
    QPointer<QWidget> m_previousFocus;
};
