/*
 * Composes the Czech error lines for a refused port, copying each name into a new string that
 * outlives the arguments.
 */
#include "link/link_messages.h"

std::string accessDeniedMessage(std::string_view device, std::string_view group) {
    return "chyba - k portu " + std::string(device) + " nejsou prava (skupina " +
           std::string(group) + ")";
}

std::string portHeldMessage(std::string_view lockFile, std::optional<long> pid) {
    // Without a pid the parentheses hold the lock file alone.
    const std::string process = pid ? ", proces " + std::to_string(*pid) : "";
    return "chyba - port drzi jiny program (" + std::string(lockFile) + process + ")";
}

std::string staleLockMessage(std::string_view lockFile) {
    return "chyba - zastaraly zamek portu nelze odstranit (" + std::string(lockFile) + ")";
}
