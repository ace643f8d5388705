// SPDX-License-Identifier: Apache-2.0
// The splash window shown while the program logs on to the mail client and
// loads the main window: no title bar, centred, white, our picture down the
// left side, the program's title and its version.
#pragma once

#include <QWidget>

namespace quillon {

inline const QString kSplashTitle = QStringLiteral("Quillon for Microsoft Exchange");

// "Version " and the three version numbers joined by ".".
QString versionText();

class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    // Shows the window centred and paints it at once: nothing else gets to
    // run until the main window is up.
    void showNow();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillon
