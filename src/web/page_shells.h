#pragma once
// The HTML the gateway sends: the log-in page, whole (a plain form that works
// without a script), and the bare shells of the node list and a node's page,
// which the embedded page.js fills. No inline script or style anywhere: the
// pages' Content-Security-Policy allows neither.

#include <string>
#include <string_view>

namespace gabblebox::web {

// `next`: a local path checked by IsLocalPath, carried in a hidden field;
// `error`: the message above the form ("Wrong password."), or empty.
std::string LoginPage(std::string_view next, std::string_view error);

// <body data-page="nodes">.
std::string NodesPage();

// <body data-page="node" data-node="N">.
std::string NodePage(int node);

// A page that loads `path` (a local path) again at once, from this site.
std::string AgainFromThisSite(std::string_view path);

// A short page saying `message` ("No such page."), with a link to the list.
std::string MessagePage(std::string_view title, std::string_view message);

}  // namespace gabblebox::web
