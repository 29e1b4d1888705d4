// SceneDump: the scene graph as JSON, for people debugging a screen and for tests checking a
// layout. Every node becomes an object with its class, placement, colour, what it shows and
// its children in drawing order.
#pragma once

#include <string>

namespace engine {

class Node;

// The subtree under root as one JSON object (or "null" without a root).
std::string dumpSceneJson(Node* root);
// Writes it to a file; false and a log line naming the file when it cannot.
bool writeSceneDump(Node* root, const std::string& path);

// A JSON string literal (quotes included) for UTF-8 text; bytes that are not UTF-8 become
// U+FFFD so that the document stays valid.
std::string jsonQuote(const std::string& text);

}  // namespace engine
