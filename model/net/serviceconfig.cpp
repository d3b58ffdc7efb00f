/*
 * Resolves the service, home page and download addresses from the build's values, with one
 * environment variable replacing the service and download bases when it is set. Bases are trimmed
 * and lose trailing slashes, so appending a path gives one slash. settings() lists the non-empty
 * sources in precedence order, and settingHolding() matches an address against them by prefix.
 */
#include "model/net/serviceconfig.h"

// LOOMDRAW_BUILT_SERVICE_BASE, LOOMDRAW_BUILT_HOME_PAGE and
// LOOMDRAW_BUILT_DOWNLOAD_BASE come from the build's configuration.

namespace {

// A base address joined with "/path" must not give "//path".
QString normalised(const QString &address)
{
    QString base = address.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

bool overridden()
{
    // Being set is enough: an empty value still overrides, giving an empty base and therefore no
    // service.
    return qEnvironmentVariableIsSet(ServiceConfig::overrideVariable);
}

QString overrideBase()
{
    return normalised(qEnvironmentVariable(ServiceConfig::overrideVariable));
}

} // namespace

QString ServiceConfig::serviceBase()
{
    if (overridden())
        return overrideBase();
    return normalised(QStringLiteral(LOOMDRAW_BUILT_SERVICE_BASE));
}

QString ServiceConfig::homePage()
{
    // Trimmed but not normalised, so a trailing slash on the home page stays.
    const QString page = QStringLiteral(LOOMDRAW_BUILT_HOME_PAGE).trimmed();
    return page.isEmpty() ? serviceBase() : page;
}

QString ServiceConfig::downloadBase()
{
    if (overridden())
        return overrideBase();
    const QString base = normalised(QStringLiteral(LOOMDRAW_BUILT_DOWNLOAD_BASE));
    return base.isEmpty() ? serviceBase() : base;
}

QString ServiceConfig::address(const QString &base, const QString &path)
{
    return base.isEmpty() ? QString() : base + path;
}

QList<ServiceConfig::Setting> ServiceConfig::settings()
{
    const QString built = QStringLiteral(" of the build");
    const QList<Setting> all{
        {QLatin1String(overrideVariable), overridden() ? overrideBase() : QString()},
        {QStringLiteral("LOOMDRAW_HOME_PAGE") + built, normalised(QStringLiteral(LOOMDRAW_BUILT_HOME_PAGE))},
        {QStringLiteral("LOOMDRAW_DOWNLOAD_BASE") + built, normalised(QStringLiteral(LOOMDRAW_BUILT_DOWNLOAD_BASE))},
        {QStringLiteral("LOOMDRAW_SERVICE_BASE") + built, normalised(QStringLiteral(LOOMDRAW_BUILT_SERVICE_BASE))},
    };
    QList<Setting> given;
    for (const Setting &setting : all) {
        if (!setting.value.isEmpty())
            given.append(setting);
    }
    return given;
}

QString ServiceConfig::settingHolding(const QString &address)
{
    const QString text = address.trimmed();
    for (const Setting &setting : settings()) {
        if (!text.startsWith(setting.value))
            continue;
        const QString rest = text.mid(setting.value.size());
        if (rest.isEmpty() || QStringLiteral("/?#").contains(rest.at(0)))
            return setting.name;
    }
    return QString();
}
