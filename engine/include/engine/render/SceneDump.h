// SceneDump: the scene graph as JSON, for people debugging a screen and for tests checking a
// layout. Every node becomes an object with its class, placement, colour, what it shows and
// its children in drawing order.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Node;

// A node that tells more of itself in the dump: fields by key, each value already JSON.
class DumpFields {
public:
    virtual ~DumpFields() = default;
    virtual void addDumpFields(std::vector<std::pair<std::string, std::string>>& out) const = 0;
};

// The subtree under root as one JSON object (or "null" without a root). The button that keys
// focus carries "focused": true and "focusShown" (whether its ring shows).
std::string dumpSceneJson(Node* root);
// Writes it to a file; false and a log line naming the file when it cannot.
bool writeSceneDump(Node* root, const std::string& path);

// A JSON string literal (quotes included) for UTF-8 text; bytes that are not UTF-8 become
// U+FFFD so that the document stays valid.
std::string jsonQuote(const std::string& text);

}  // namespace engine
