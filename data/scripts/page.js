// The program's own reads and writes of a directory's page.
//
// The browser installs this file as a user script in the program's script world, in the top
// frame of every document, before the page's own scripts run. The world shares the document with
// the page but not its globals: the page cannot see, replace or spy on anything defined here. The
// program calls the functions of `feedcaster` with its data as arguments; each answer is JSON text,
// which the program parses and checks.
'use strict';

(() => {
    // Names every snapshot taken in this document. This file runs anew for each document, so a
    // replaced page starts a new series, and a write naming an old snapshot finds no match.
    // crypto.randomUUID exists only in secure contexts, and most directory sites are plain http.
    const documentId =
        Array.from(crypto.getRandomValues(new Uint32Array(4)), n => n.toString(16)).join('-');
    let serial = 0;
    // The elements of the latest snapshot, kept for the writes that follow it.
    let snapshot = null;

    // [tag, type, name, value, id] of an element, as the program describes a form element.
    const describe = element => [
        element.tagName,
        element instanceof HTMLInputElement ? element.type : '',
        element.getAttribute('name') ?? '',
        'value' in element ? String(element.value) : '',
        element.getAttribute('id') ?? '',
    ];

    // The program's case fold: A to Z become a to z, every other character stays itself.
    const asciiLower = text => text.replace(/[A-Z]/g, c => c.toLowerCase());

    // Sets a value the way typing does, so that pages whose scripts track their fields see it:
    // the element prototype's own value setter (a page may have replaced the element's), then
    // "input" and "change". False when the element refused the value.
    const setValue = (element, value) => {
        const prototype = element instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype
                                                                  : HTMLInputElement.prototype;
        try {
            Object.getOwnPropertyDescriptor(prototype, 'value').set.call(element, value);
        } catch (error) {
            return false;
        }
        element.dispatchEvent(new Event('input', { bubbles: true }));
        element.dispatchEvent(new Event('change', { bubbles: true }));
        return true;
    };

    const feedcaster = {
        // The inputs and text areas of the document, in document order, kept for the writes
        // that follow. `names` is '' for every field, or JSON text of a list of the names to
        // keep: an element is kept when its name or its id equals one of them compared without
        // ASCII case. Answers {token, address, elements: [[tag, type, name, value, id], ...]}.
        snapshot(names) {
            const wanted = names === '' ? null : new Set(JSON.parse(names).map(asciiLower));
            const keeps = e =>
                ['name', 'id'].some(a => wanted.has(asciiLower(e.getAttribute(a) ?? '')));
            const elements = Array.from(document.querySelectorAll('input, textarea'))
                .filter(e => wanted === null || keeps(e));
            serial += 1;
            const token = documentId + '/' + serial;
            snapshot = { token, elements };
            return JSON.stringify({ token, address: document.URL, elements: elements.map(describe) });
        },

        // Writes into the elements of the snapshot named `token`, and only while it is still the
        // latest one of this document. `writes` is JSON text of [element index, value] pairs.
        // Elements that have left the document are skipped. Answers whether it wrote.
        write(token, writes) {
            if (snapshot === null || snapshot.token !== token) {
                return JSON.stringify(false);
            }
            for (const [index, value] of JSON.parse(writes)) {
                const element = snapshot.elements[index];
                if (element && element.isConnected) {
                    setValue(element, value);
                }
            }
            return JSON.stringify(true);
        },

        // The element with the keyboard focus as [tag, type, name, value, id], or null.
        readActive() {
            const element = document.activeElement;
            return JSON.stringify(element ? describe(element) : null);
        },

        // Replaces the value of the focused element when it is an input or a text area. Answers
        // whether it did.
        writeActive(value) {
            const element = document.activeElement;
            if (!(element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement)) {
                return JSON.stringify(false);
            }
            return JSON.stringify(setValue(element, value));
        },
    };

    Object.freeze(feedcaster);
    Object.defineProperty(globalThis, 'feedcaster', { value: feedcaster });
})();
