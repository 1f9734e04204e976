#pragma once
// The verbs of the `kalamo` command line. Each verb lives in its own file and receives the
// arguments that follow its name (global options such as --data-dir are already applied).

#include <string>
#include <vector>

namespace kalamo::cli {

using Args = std::vector<std::string>;

int run_host(const Args& args);      // host commands: kalamo host COMMAND ['JSON'] | kalamo host -
int run_text(const Args& args);      // text services: ref, fold, query, snippet
int run_text_ref(const Args& args);  // kalamo text ref TEXT [--lang pt|en|it|es]
int run_call(const Args& args);      // study service: kalamo call METHOD ['JSON array'] | -
int run_search(const Args& args);    // readable combined search
int run_serve(const Args& args);     // browser mode on 127.0.0.1

}  // namespace kalamo::cli
