// SPDX-License-Identifier: Apache-2.0
// Where the main window hands its commands to the subsystems' controllers.
// Each subsystem registers the procedures of its own commands in a file of
// its own, so adding a subsystem never touches the window's code. A
// procedure is registered on its command, once; the command's menu item and
// toolbar button both run it.
#pragma once

class QObject;

namespace quillon {

class MainView;
class Browser;
class InstallTab;
class RoutingCommands;
class AgentReports;
struct AppGlobals;

// Creates the tree controller (owned by `owner`) and connects the tree's
// events and the browsing commands.
Browser *wireBrowse(MainView &view, AppGlobals &globals, QObject *owner);
// Connects the script-editing commands and the preview's events.
void wireScripts(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner);
// Fills the "Installation" tab with the installation controls, which use the
// folder picker wireBrowse created.
InstallTab *wireInstall(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner);
// Connects the Help menu's commands, the F1 key and the Options command.
void wireDialogs(MainView &view, AppGlobals &globals, QObject *owner);
// Connects New Script, Agent Properties, Delete Agent, Folder Properties,
// Save Script As and Send.
void wireAgentCommands(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner);
// Connects Route Map and Process Instances, and the tree's F11 to DisplayMap.
RoutingCommands *wireRouting(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner);

// Connects Installed Agents, Export Agent List and Agent Log.
AgentReports *wireReports(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner);

} // namespace quillon
