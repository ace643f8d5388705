// SPDX-License-Identifier: Apache-2.0
// What a screen reader would find nameless in a window: every widget the
// keyboard can reach (a focus policy other than NoFocus, no focus proxy
// standing in for it) whose accessible interface gives no name. Widgets in
// a page of a tab or stack that is not shown count; widgets hidden on
// purpose (a strip with nothing to show, a control the window never shows)
// do not.
#pragma once

#include <QStringList>

class QWidget;

namespace quillon {

// "objectName (ClassName)" of each nameless focusable widget of `window`,
// the window itself included.
QStringList namelessFocusableWidgets(QWidget *window);

} // namespace quillon
