/*
 * Reads a translation file through readRegularFile and loads the translator from those bytes,
 * keeping them in m_bytes because the translator reads them in place; the destructor uninstalls
 * the translator before its bytes are freed.
 */
#include "app/interfacetranslator.h"

#include "model/files/filehelpers.h"

#include <QCoreApplication>
#include <QFileInfo>

InterfaceTranslator::~InterfaceTranslator()
{
    QCoreApplication::removeTranslator(this);
}

bool InterfaceTranslator::loadFile(const QString &path)
{
    QByteArray bytes;
    if (!readRegularFile(path, maxFileSize, &bytes)
        || !load(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), QFileInfo(path).path())) {
        return false;
    }
    // Loaded: the translator reads these bytes from now on.
    m_bytes = bytes;
    return true;
}
