#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vesnor {

// One API domain given on the command line: host[:port][=weight].
struct DomainOption {
    QString domain; // host, or host:port
    int weight = 1;
    bool operator==(const DomainOption&) const = default;
};

// The command-line options of the client. Everything a person needs to run the client against a
// backend of their own, or in an isolated profile, is here and nowhere else.
struct AppOptions {
    QList<DomainOption> apiDomains; // empty: the build-time domain table
    QString caFile;                 // extra trusted CA (PEM) for that backend and its media
    QString statusUrl;              // empty: the build-time status host
    QString geoUrl;                 // empty: the build-time geolocation host
    QString profile;                // empty: the standard application data folder
    bool demo = false;              // start the bundled local backend and point everything at it
    QString capture;                // save a grab of the window to this PNG file ...
    int captureAfterMs = 3000;      // ... this long after the first frame (the process keeps running)
    QString updateKey;              // base64 Ed25519 key updates are verified with; empty: the build's

    // Parses arguments (without the program name). On a bad argument returns nullopt and sets error.
    static std::optional<AppOptions> parse(const QStringList& arguments, QString* error = nullptr);
    // Parses "host[:port][=weight]".
    static std::optional<DomainOption> parseDomain(const QString& text);
    [[nodiscard]] static QString usage();
};

// Process-wide holder of the options in force, set once by the entry point (tests set their own).
class AppOptionsHolder {
public:
    static void set(AppOptions options) { s_options = std::move(options); }
    [[nodiscard]] static const AppOptions& get() { return s_options; }

private:
    static inline AppOptions s_options;
};

} // namespace vesnor
