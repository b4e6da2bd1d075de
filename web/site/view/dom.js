// SPDX-License-Identifier: MIT
// The one way the view makes DOM: el(tag, attributes, ...children). An
// attribute that is false or null is left out, and true sets it empty; a
// child is a node or plain text, never markup, so nothing needs escaping.
export function el(tag, attributes = {}, ...children) {
    const element = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) {
        if (value === false || value === null || value === undefined) continue;
        element.setAttribute(name, value === true ? '' : String(value));
    }
    element.append(...children);
    return element;
}
