#include "link/link_messages.h"

std::string accessDeniedMessage(std::string_view device, std::string_view group) {
    return "chyba - k portu " + std::string(device) + " nejsou prava (skupina " +
           std::string(group) + ")";
}
