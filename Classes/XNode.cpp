/*
 * Builds autoreleased sprites and records their cells and size as plain numbers, without moving or
 * resizing anything.
 */
#include "XNode.h"

XNode* XNode::create() {
    auto* node = new XNode();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool XNode::init() { return Sprite::init(); }

// Writes the fields directly, so a subclass's setRow or setCol override is not called.
void XNode::setRowCol(int row, int col) {
    m_row = row;
    m_col = col;
}

void XNode::setVirtualRowCol(int row, int col) {
    m_virtualRow = row;
    m_virtualCol = col;
}

void XNode::setWidthHeight(int width, int height) {
    m_width = width;
    m_height = height;
}
