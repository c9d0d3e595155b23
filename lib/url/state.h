#pragma once

namespace velkora::url {

// https://url.spec.whatwg.org/#url-parsing (the states of the basic URL parser)
enum class State {
  SchemeStart,                    // #scheme-start-state
  Scheme,                         // #scheme-state
  NoScheme,                       // #no-scheme-state
  SpecialRelativeOrAuthority,     // #special-relative-or-authority-state
  PathOrAuthority,                // #path-or-authority-state
  Relative,                       // #relative-state
  RelativeSlash,                  // #relative-slash-state
  SpecialAuthoritySlashes,        // #special-authority-slashes-state
  SpecialAuthorityIgnoreSlashes,  // #special-authority-ignore-slashes-state
  Authority,                      // #authority-state
  Host,                           // #host-state
  Hostname,                       // #hostname-state
  Port,                           // #port-state
  File,                           // #file-state
  FileSlash,                      // #file-slash-state
  FileHost,                       // #file-host-state
  PathStart,                      // #path-start-state
  Path,                           // #path-state
  OpaquePath,                     // #cannot-be-a-base-url-path-state
  Query,                          // #query-state
  Fragment,                       // #fragment-state
};

}  // namespace velkora::url
