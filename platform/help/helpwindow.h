// SPDX-License-Identifier: Apache-2.0
// The help engine stand-in's window: the manual's contents, its keyword
// index and a full-text search down the left, the topic on the right, and
// a toolbar with Back, Forward, Home and Print as in the help windows
// users know. Esc and Ctrl+W close it; its size and place are kept for the
// next opening.
#pragma once

#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QHelpEngine;
class QLineEdit;
class QPrinter;
class QTabWidget;
class QTextBrowser;

namespace quillon {

class HelpWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Takes a set-up engine (see openHelpCollection) and owns it.
    explicit HelpWindow(QHelpEngine *engine, QWidget *parent = nullptr);
    ~HelpWindow() override;

    QHelpEngine *engine() const { return m_engine; }

    // The pages of the left pane, in order.
    enum Page { ContentsPage, IndexPage, SearchPage };
    Page currentPage() const;

    // Shows the contents page and the manual's first topic.
    void showContents();
    // Shows the index page, its filter set to `keyword`.
    void showIndex(const QString &keyword);
    // Shows the topic the help file gives `identifier`; false when it has
    // none, and the window is then left as it was.
    bool showTopic(const QString &identifier);
    void showUrl(const QUrl &url);
    QUrl currentUrl() const;
    QString currentTitle() const;

    // Brings the window up in front of its program, usable beside a modal
    // window that is open, and left open when that window closes.
    void present();

    // The toolbar's commands by name: "helpBack", "helpForward",
    // "helpHome", "helpPrint", and "helpClose" (Esc, Ctrl+W).
    QAction *command(const QString &name) const;

    void goHome();
    // Prints the topic shown, after the print dialog; a printer that will
    // not take it is reported.
    void printTopic();
    // The printer Print prints on, before the dialog sets it up; tests put
    // a PDF printer in. By default the system's default printer.
    void setPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory);

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void runSearch();
    void buildToolBar();
    void restorePlacement();
    void savePlacement();
    QUrl homeUrl() const;

    QHelpEngine *m_engine;
    std::function<std::unique_ptr<QPrinter>()> m_printerFactory;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    QTextBrowser *m_browser = nullptr;
};

} // namespace quillon
