// SPDX-License-Identifier: Apache-2.0
// The preview's script and its changed flag.
#include "ui/scriptdocument.h"

#include <QPlainTextEdit>

namespace quillon {

void ScriptDocument::attach(QPlainTextEdit *pane)
{
    m_pane = pane;
}

QPlainTextEdit *ScriptDocument::pane() const
{
    return m_pane;
}

void ScriptDocument::fill(const QString &text)
{
    if (m_pane)
        m_pane->setPlainText(text);
}

void ScriptDocument::load(const QString &agentId, const QString &script)
{
    fill(script);
    // Filling the pane raised its change as typing does; a load is no edit.
    setModified(false);
    m_agentId = agentId;
    m_savedScript = script;
}

void ScriptDocument::showText(const QString &text)
{
    fill(text);
    setModified(false);
    m_agentId.clear();
    m_savedScript = text;
}

void ScriptDocument::replace(const QString &text)
{
    fill(text);
    setModified(true);
}

void ScriptDocument::markSaved(const QString &agentId, const QString &script)
{
    setModified(false);
    m_agentId = agentId;
    m_savedScript = script;
}

void ScriptDocument::recover(const QString &agentId, const QString &savedScript,
                             const QString &text)
{
    fill(text);
    setModified(true);
    m_agentId = agentId;
    m_savedScript = savedScript;
}

void ScriptDocument::setModified(bool modified)
{
    m_blnPreviewDirty = modified;
}

} // namespace quillon
