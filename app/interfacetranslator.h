#ifndef INTERFACETRANSLATOR_H
#define INTERFACETRANSLATOR_H

#include <QByteArray>
#include <QString>
#include <QTranslator>

// The translator of the interface translation (interactivestart.h): a
// translation file beside the program, read as every file the program
// reads is (readRegularFile), so that a FIFO or a device of that name is
// passed over without waiting for it. The translator reads the file's
// bytes in place for as long as it lives, so it keeps them; it takes
// itself out of the application before it lets them go.
//
// GUI thread, as every translator it installs.
class InterfaceTranslator : public QTranslator
{
public:
    InterfaceTranslator() = default;
    ~InterfaceTranslator() override;

    // Loads the translation file; false, with nothing loaded, for a file
    // that is no regular file, larger than maxFileSize, unreadable or no
    // translation.
    bool loadFile(const QString &path);

    // 64 MiB: hundreds of times a translation of every text of the program.
    static constexpr qint64 maxFileSize = qint64(64) << 20;

private:
    QByteArray m_bytes;
};

#endif // INTERFACETRANSLATOR_H
