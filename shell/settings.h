// SPDX-License-Identifier: Apache-2.0
// The user's settings in the registry: read once while the main window
// loads, written in full when it closes, and written once more on the very
// first run so that every value exists afterwards. The window copies its
// state into a UserSettings value and applies what the reading steps give
// back; this class never touches a widget.
#pragma once

#include "platform/prompter.h"
#include "ui/optionsvalues.h"

#include <QString>
#include <optional>

namespace quillon {

inline const QString kSettingsKey = QStringLiteral("Software\\Brightfen\\Quillon\\5.5\\General");
inline const QString kSettingsSaveFailed =
    QStringLiteral("An error occurred while saving current user settings to the registry.");

// Value names, in the order SaveRegSettings writes them; "FavoriteID" is
// written by the favourite commands alone.
namespace settingname {
inline const QString FontName = QStringLiteral("FontName");
inline const QString FontSize = QStringLiteral("FontSize");
inline const QString FontBold = QStringLiteral("FontBold");
inline const QString FontItalic = QStringLiteral("FontItalic");
inline const QString Maximized = QStringLiteral("Maximized");
inline const QString ViewToolbar = QStringLiteral("ViewToolbar");
inline const QString ViewStatusBar = QStringLiteral("ViewStatusBar");
inline const QString ViewPreview = QStringLiteral("ViewPreview");
inline const QString ViewFolders = QStringLiteral("ViewFolders");
inline const QString PrintDialogs = QStringLiteral("PrintDialogs");
inline const QString RefreshOnStartup = QStringLiteral("RefreshOnStartup");
inline const QString SaveChangesMode = QStringLiteral("SaveChangesMode");
inline const QString DefaultEditor = QStringLiteral("DefaultEditor");
inline const QString OtherPath = QStringLiteral("OtherPath");
inline const QString LocationPath = QStringLiteral("LocationPath");
inline const QString FavoriteID = QStringLiteral("FavoriteID");
// Read only, never written: how many replaced scripts each agent keeps.
inline const QString ScriptVersions = QStringLiteral("ScriptVersions");
// Read only, never written: how many megabytes each agent's replaced
// scripts may hold together.
inline const QString ScriptVersionsMB = QStringLiteral("ScriptVersionsMB");
// Read only, never written: "yes" writes the agent list's CSV cells as they
// are, without the single quote that keeps a spreadsheet from running one
// that starts like a formula.
inline const QString ExportRawCells = QStringLiteral("ExportRawCells");
} // namespace settingname

// Everything SaveRegSettings writes, as typed values. How each is named,
// read and written is one row of the table in settings.cpp; the row's
// default is the value a UserSettings starts with here (for the window's
// parts, the window as designed, which the window hands in).
struct UserSettings
{
    // The six program-wide settings, as AppGlobals holds them.
    OptionsValues options;

    // The View menu's check marks.
    bool viewFolders = true;
    bool viewPreview = true;
    bool viewToolbar = true;
    bool viewStatusBar = true;

    FontChoice font; // the preview pane's
    bool maximized = false;

    bool operator==(const UserSettings &) const = default;
};

class SettingsStore
{
public:
    // `programDir` stands in for an empty "LocationPath".
    explicit SettingsStore(QString programDir, QString key = kSettingsKey);

    // The loading steps, in the order the window runs them. Each changes
    // only what its values decide.
    //
    // Reads "RefreshOnStartup" as it stands. When it is empty this is the
    // first run: the six settings get their defaults and everything in
    // `settings` is written. True on the first run.
    bool readFirstRun(UserSettings &settings);
    // "RefreshOnStartup" again: "yes", or "no" for any other text.
    void readRefreshOnStartup(UserSettings &settings) const;
    // "SaveChangesMode", "DefaultEditor", "OtherPath", "LocationPath",
    // "PrintDialogs".
    void readGlobals(UserSettings &settings) const;
    // "ViewFolders", "ViewPreview", "ViewToolbar", "ViewStatusBar": shown
    // only for "yes".
    void readViews(UserSettings &settings) const;
    // A name or size that cannot be applied leaves the font as it is.
    void readFont(UserSettings &settings) const;
    void readMaximized(UserSettings &settings) const;
    // "ScriptVersions" as a whole number from 0 to 10000; the default (50)
    // when it is missing or anything else.
    int readScriptVersionLimit() const;
    // "ScriptVersionsMB" as a whole number of megabytes from 0 to 100000,
    // in bytes; the default (20 MB) when it is missing or anything else.
    qint64 readScriptVersionBytes() const;
    // "ExportRawCells" is "yes".
    bool readExportRawCells() const;

    // Writes every value but "FavoriteID", in order, and shows the one
    // failure message when any could not be stored. An empty "LocationPath"
    // is first set to its default in `settings`. True when everything was
    // stored.
    bool SaveRegSettings(UserSettings &settings) const;

    // The text of a registry value; empty when it is missing or no text.
    QString readText(const QString &name) const;

    // "FontSize" text: at most four decimals, "." as the decimal point.
    static QString fontSizeText(double size);
    // The number a text starts with, as "FontSize" is read; none when it
    // starts with no digits.
    static std::optional<double> leadingNumber(const QString &text);

private:
    // Reads every value of one reading step.
    void readStep(int step, UserSettings &settings) const;

    QString m_programDir;
    QString m_key;
};

} // namespace quillon
