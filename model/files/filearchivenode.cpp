/*
 * Frees a node's owned children and finds a child by name, ignoring letter case.
 */
#include "model/files/filearchivenode.h"

FileArchiveNode::~FileArchiveNode()
{
    // Each child's destructor deletes its own children in turn, so the whole subtree goes.
    qDeleteAll(m_children);
    m_children.clear();
}

FileArchiveNode *FileArchiveNode::findChild(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (FileArchiveNode *child : m_children) {
        if (child->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

bool FileArchiveNode::isEmpty() const
{
    // A node without children counts as empty even when it holds data.
    return m_name.isEmpty() || m_data.isEmpty() || m_children.isEmpty();
}
