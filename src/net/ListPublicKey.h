#pragma once

#include <string>

namespace feedcaster {

// The minisign public key that directory lists must be signed with (the "RW..." line of
// `minisign -G`): the environment variable FEEDCASTER_LIST_PUBLIC_KEY when it is set and not
// empty, otherwise the key the program was built with. Empty when neither is set: then lists are
// installed without a signature.
std::string ListPublicKey();

}  // namespace feedcaster
