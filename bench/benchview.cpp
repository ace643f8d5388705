// SPDX-License-Identifier: Apache-2.0
// The benchmarks' stand-in for the main window.
#include "bench/benchview.h"

#include "browse/keyedtree.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quillon::bench {

// Stacks the tree above the preview in one layout; the picker stays outside it and so gets a size
// of its own.
BenchView::BenchView()
    : m_tree(new KeyedTree(this))
    , m_picker(new KeyedTree)
    , m_preview(new QPlainTextEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addWidget(m_preview);
    m_selection.document.attach(m_preview);
    resize(600, 800);
    m_picker->resize(400, 600);
}

BenchView::~BenchView()
{
    // Created without a parent, so no other widget deletes it.
    delete m_picker;
}

} // namespace quillon::bench
