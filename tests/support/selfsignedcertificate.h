#ifndef SUPPORT_SELFSIGNEDCERTIFICATE_H
#define SUPPORT_SELFSIGNEDCERTIFICATE_H

// A certificate for 127.0.0.1 that signs itself (valid from 2000 to 2999)
// and its key, for the loopback servers that speak TLS: no authority of the
// system vouches for it, so a client that verifies refuses it.

#include <QByteArray>

namespace selfsigned {

inline QByteArray certificatePem()
{
    return QByteArrayLiteral(
        "-----BEGIN CERTIFICATE-----\n"
        "MIIBWzCCAQKgAwIBAgIBPjAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w\n"
        "LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjk5OTEyMzEyMzU5NTlaMBQxEjAQBgNVBAMM\n"
        "CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABHEWovLGi6vHvWkG\n"
        "KBx25KBg7k8XC7mcSQYbs2Ae7qHmsJbIdPBYyPa84S4hDNK34jN1y9lT/XQJYJUp\n"
        "VG6fZAqjQzBBMA8GA1UdEQQIMAaHBH8AAAEwDwYDVR0TAQH/BAUwAwEB/zAdBgNV\n"
        "HQ4EFgQUX4sjF7pI3hI2H/HbBNS1IFYjPT8wCgYIKoZIzj0EAwIDRwAwRAIgbBzE\n"
        "Ce2xaf5RgRjQ+rDuceTnCFbV46y/kFkgLZeNRUsCICSomQnb6MPqp3KkiyyvLpqs\n"
        "/maECNOJoNBuN1zn53ei\n"
        "-----END CERTIFICATE-----\n"
    );
}

inline QByteArray keyPem()
{
    return QByteArrayLiteral(
        "-----BEGIN PRIVATE KEY-----\n"
        "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg99fthveYMbczvWhZ\n"
        "kWio94I4AEiz5v9kgd4SCbopEuShRANCAARxFqLyxourx71pBigcduSgYO5PFwu5\n"
        "nEkGG7NgHu6h5rCWyHTwWMj2vOEuIQzSt+IzdcvZU/10CWCVKVRun2QK\n"
        "-----END PRIVATE KEY-----\n"
    );
}

} // namespace selfsigned

#endif // SUPPORT_SELFSIGNEDCERTIFICATE_H
