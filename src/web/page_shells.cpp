/*
 * Puts together the HTML pages as strings. The node pages are bare shells: the body's data
 * attributes say which page it is, and /page.js does the rest. The login and message pages carry
 * their content in the HTML itself. Texts handed in are escaped here, so callers pass them raw.
 */
#include "web/page_shells.h"

#include "web/request_checks.h"

namespace gabblebox::web {
namespace {

// Escapes the title itself and stops before the body tag, which each page writes with its own data
// attributes.
std::string Head(std::string_view title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" + HtmlEscape(title) + "</title>\n"
         "<link rel=\"stylesheet\" href=\"/page.css\">\n</head>\n";
}

}  // namespace

// The hidden field sends next back with the password. With no error the alert paragraph is still
// there, only empty.
std::string LoginPage(std::string_view next, std::string_view error) {
  return Head("Log in: natterport") +
         "<body data-page=\"login\">\n<main class=\"login\">\n<h1>natterport</h1>\n"
         "<p id=\"login-error\" role=\"alert\">" + HtmlEscape(error) + "</p>\n"
         "<form id=\"login-form\" method=\"post\" action=\"/login\">\n"
         "<label for=\"password\">Password</label>\n"
         "<input type=\"password\" name=\"password\" id=\"password\" autocomplete=\"current-password\" "
         "required autofocus>\n"
         "<input type=\"hidden\" name=\"next\" value=\"" + HtmlEscape(next) + "\">\n"
         "<button type=\"submit\">Log in</button>\n</form>\n</main>\n</body>\n</html>\n";
}

std::string NodesPage() {
  return Head("Nodes: natterport") +
         "<body data-page=\"nodes\">\n<script src=\"/page.js\"></script>\n</body>\n</html>\n";
}

// The number needs no escaping, being made from an int: node 3 gives data-node="3".
std::string NodePage(int node) {
  const std::string n = std::to_string(node);
  return Head("Node " + n + ": natterport") + "<body data-page=\"node\" data-node=\"" + n +
         "\">\n<script src=\"/page.js\"></script>\n</body>\n</html>\n";
}

// Writes its own head, because the refresh tag belongs inside it. The delay is 0, and the link
// serves a browser that does not follow the refresh.
std::string AgainFromThisSite(std::string_view path) {
  const std::string url = HtmlEscape(path);
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"refresh\" content=\"0; url=" + url + "\">\n<title>natterport</title>\n"
         "<link rel=\"stylesheet\" href=\"/page.css\">\n</head>\n<body data-page=\"message\">\n"
         "<main>\n<p><a href=\"" + url + "\">On to the page</a></p>\n</main>\n</body>\n</html>\n";
}

// The title is escaped once in Head and once for the heading, each time from the raw text.
std::string MessagePage(std::string_view title, std::string_view message) {
  return Head(std::string(title) + ": natterport") + "<body data-page=\"message\">\n<main>\n<h1>" +
         HtmlEscape(title) + "</h1>\n<p>" + HtmlEscape(message) +
         "</p>\n<p><a href=\"/\">The nodes</a></p>\n</main>\n</body>\n</html>\n";
}

}  // namespace gabblebox::web
