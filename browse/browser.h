// The folder tree's controller: builds both trees, handles node selection,
// loads scripts into the preview, and the favourite and navigation commands.
#pragma once

#include <QObject>
#include <QString>

namespace quillon {

class MainView;
struct AppGlobals;

class Browser : public QObject
{
    Q_OBJECT
public:
    Browser(MainView &view, AppGlobals &globals, QObject *parent = nullptr);

    void RefreshFolders();
    // The node-selection handling for the tree's selected node.
    void treOutl_NodeClick();
    bool GetScript();
    void GotoNode(const QString &strID);
    QString StripUserPrefix(const QString &path) const;

private:
    MainView &m_view;
    AppGlobals &m_globals;
};

} // namespace quillon
