// The update manifest parser on any text: it refuses with UpdateError, or what it gives
// writes back to a text that parses to the same manifest.
#include "FuzzSupport.h"

#include "PackageManifest.h"
#include "UpdateError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    scratchFolder();
    PackageManifest manifest;
    try {
        manifest = PackageManifest::parse(fuzzBytes(data, size));
    } catch (const UpdateError &) {
        return 0;
    }
    FUZZ_CHECK(!manifest.version.isEmpty(), QStringLiteral("a manifest without a version"));
    const QByteArray text = manifest.toText();
    PackageManifest again;
    try {
        again = PackageManifest::parse(text);
    } catch (const UpdateError &error) {
        fuzzFail("a written manifest parses", QString::fromUtf8(text) + u'\n' + error.message());
    }
    FUZZ_CHECK(again.version == manifest.version && again.files == manifest.files, QString::fromUtf8(text));
    return 0;
}
