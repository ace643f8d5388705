// SPDX-License-Identifier: Apache-2.0
// The main window frmMain: menu bar, toolbar, the two-tab control with the
// folder tree above the script preview, and the status bar. It loads the
// events object and the user settings when the program starts and releases
// everything, in order, when it closes. The subsystems reach it through
// MainView; their commands are wired in shell/wire*.cpp.
#pragma once

#include "shell/layout.h"
#include "shell/settings.h"
#include "ui/mainview.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QLabel;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;

namespace quillon {

struct AppGlobals;
class Browser;
class CommandCollection;

inline const QString kEventsCreateFailed =
    QStringLiteral("Could not create Microsoft Exchange Events Configuration Object Library!");
inline const QString kCannotStart = QStringLiteral("Cannot start Quillon.");
// The event log's entries for load steps the window goes on past.
inline const QString kEventsAttachFailed =
    QStringLiteral("The events object could not be attached to the session");
inline const QString kStartupRefreshFailed =
    QStringLiteral("The folder list could not be built at start-up");

// The preview pane's font as the window is designed.
inline const QString kDesignedFontName = QStringLiteral("DejaVu Sans Mono");
constexpr double kDesignedFontSize = 10.0;

class frmMain : public QMainWindow, public MainView
{
    Q_OBJECT
public:
    explicit frmMain(AppGlobals &globals, QWidget *parent = nullptr);
    ~frmMain() override;

    // The load step: events object, caption, settings and, when the settings
    // say so, the tree. False when the program cannot go on; the message has
    // been shown.
    bool Form_Load();
    // The shut-down; runs once, however the window closes.
    void Form_QueryUnload();
    // The end of the desktop session, or a signal to end: the normal close
    // with nobody there to answer. No question is shown (each gets the
    // answer of a dismissed box, reports go to the event log), the pane's
    // unsaved text is kept for the next start, windows of our own still
    // open are cancelled, and once the commands waiting on them have run
    // out the window closes as it always does.
    void endSession();
    void Form_Resize();
    void SaveRegSettings();

    // The folder picker, closed at shut-down; its tree is pickerTree().
    void setPicker(QWidget *pickerWindow, KeyedTree *pickerTree) override;
    Browser *browser() const { return m_browser; }
    QString statusText() const;
    // The toolbar's image list, by image key.
    const QHash<QString, QIcon> &imlIcons() const { return m_imlIcons; }

    // MainView
    QWidget *window() override { return this; }
    KeyedTree *tree() override;
    KeyedTree *pickerTree() override;
    QPlainTextEdit *preview() override;
    SelectionState &selection() override { return m_selection; }
    Command *command(const QString &name) override;
    QAction *menuItem(const QString &name) override;
    QToolButton *toolButton(const QString &key) override;
    void setCaption(const QString &caption) override;
    void StatBar(const QString &text, bool wait = false) override;
    void addStatusPanel(QWidget *panel) override;
    void SetWaitCursor(bool on) override;
    void setKeyPreview(bool on) override { m_keyPreview = on; }
    bool keyPreview() const override { return m_keyPreview; }

Q_SIGNALS:
    // The shut-down is about to release one of the global objects, named
    // as AppGlobals names it ("gEvents", "gSession", "gOutlookApp"); lets a
    // test see what is still alive at each step.
    void aboutToRelease(const QString &global);
    // The shut-down has run; the program may end.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildClientArea();
    void registerOwnCommands();

    // The View switches, told whether the item carried its check mark
    // before it was chosen.
    void mnuViewFolderTree_Click(bool wasChecked);
    void mnuViewPreview_Click(bool wasChecked);
    void mnuViewToolbar_Click(bool wasChecked);
    void mnuViewStatusBar_Click(bool wasChecked);
    void switchPane(const QString &itemName, const QString &otherItemName, QWidget *pane,
                    bool wasChecked);
    void SSTab1_Click();
    bool Form_KeyDown(QKeyEvent *event, bool overrideOnly);

    void finishEnding();
    void loadSettings();
    void restoreWindowGeometry();
    void setStartupCommandState();
    UserSettings currentSettings() const;
    void applyGlobals(const UserSettings &settings);
    void applyViews(const UserSettings &settings);
    void applyFont(const FontChoice &font);
    bool isChecked(const QString &menuItemName) const;
    void updateClock();

    int toPixelsX(int twips) const;
    int toPixelsY(int twips) const;
    int toTwipsX(int pixels) const;
    int toTwipsY(int pixels) const;
    QRect toPixels(const TwipsRect &rect) const;
    QPoint tabPageOffset() const;
    void snapOuterSize(bool width, bool height);
    void placeChildren();

    AppGlobals &m_globals;
    SettingsStore m_settingsStore;
    SelectionState m_selection;
    QObject *m_wiring = nullptr;
    Browser *m_browser = nullptr;

    CommandCollection *m_commands = nullptr;
    QHash<QString, QIcon> m_imlIcons;

    QWidget *m_client = nullptr;
    QToolBar *m_tbToolBar = nullptr;
    QStatusBar *m_sbStatusBar = nullptr;
    QLabel *m_pnlMessage = nullptr;
    QLabel *m_pnlDate = nullptr;
    QLabel *m_pnlTime = nullptr;
    QTimer *m_clock = nullptr;
    QTabWidget *m_SSTab1 = nullptr;
    KeyedTree *m_treOutl = nullptr;
    QPlainTextEdit *m_txtPreview = nullptr;

    QPointer<QWidget> m_picker;
    QPointer<KeyedTree> m_pickerTree;

    // Geometry as the window is designed, then as Form_Resize leaves it.
    TwipsRect m_tabRect{0, 420, 7455, 4695};
    TwipsRect m_treeRect{60, 300, 7332, 1932};
    TwipsRect m_previewRect{50, 2280, 7352, 2355};

    bool m_keyPreview = false;
    bool m_waitCursor = false;
    bool m_shownOnce = false;
    bool m_geometryRestored = false;
    bool m_unloaded = false;
    bool m_ending = false;
    std::unique_ptr<Prompter> m_unattended;
    Prompter *m_promptedBefore = nullptr;
};

} // namespace quillon
