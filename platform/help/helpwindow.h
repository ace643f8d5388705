// SPDX-License-Identifier: Apache-2.0
// The help engine stand-in's window: the manual's contents, its keyword
// index and a full-text search down the left, the topic on the right.
#pragma once

#include <QMainWindow>
#include <QUrl>

class QHelpEngine;
class QLineEdit;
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

    // Brings the window up in front of its program.
    void present();

private:
    void runSearch();

    QHelpEngine *m_engine;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    QTextBrowser *m_browser = nullptr;
};

} // namespace quillon
