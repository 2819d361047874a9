/*
 * Builds the one-line --version text for either program.
 */
#include "archivers/version.h"

std::string VersionLine(const std::string& program) {
    return program + " (vexo-talmer) " + ARCHIVERS_VERSION + "\n";
}
