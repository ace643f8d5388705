// The main window's commands this folder runs or switches, by the names
// the window gives them: menu items by objectName, toolbar buttons by key.
#pragma once

#include <QString>

namespace quillon::cmd {

inline const QString mnuEdit = QStringLiteral("mnuEdit");
inline const QString mnuFileOpen = QStringLiteral("mnuFileOpen");
inline const QString mnuFileSave = QStringLiteral("mnuFileSave");
inline const QString mnuEditUndo = QStringLiteral("mnuEditUndo");
inline const QString mnuEditCut = QStringLiteral("mnuEditCut");
inline const QString mnuEditCopy = QStringLiteral("mnuEditCopy");
inline const QString mnuEditPaste = QStringLiteral("mnuEditPaste");
inline const QString mnuEditSelectAll = QStringLiteral("mnuEditSelectAll");
inline const QString mnuEditTimeDate = QStringLiteral("mnuEditTimeDate");
inline const QString mnuViewPreview = QStringLiteral("mnuViewPreview");
inline const QString mnuViewSetFont = QStringLiteral("mnuViewSetFont");
inline const QString mnuViewDecrease = QStringLiteral("mnuViewDecrease");
inline const QString mnuViewIncrease = QStringLiteral("mnuViewIncrease");

inline const QString tbDateTime = QStringLiteral("DateTime");

} // namespace quillon::cmd
