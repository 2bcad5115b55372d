// The program's own reads and writes of a directory's page.
//
// The browser installs this file as a user script in the program's script world, in the top
// frame of every document, before the page's own scripts run. The world shares the document with
// the page but not its globals: the page cannot see, replace or spy on anything defined here. The
// program calls the functions of `feedcaster` with its data as arguments; each answer is JSON text,
// which the program parses and checks.
//
// Frames: the documents of same-origin frames (and of frames inside them) are read and written
// from here, after the top document, depth first. A frame is named by its path of indexes among
// the `iframe` and `frame` elements of each document on the way, "0/1" for the second frame of
// the first frame; the top document's path is "". Cross-origin frames are never entered.
'use strict';

(() => {
    // Names every snapshot taken in this document. This file runs anew for each document, so a
    // replaced page starts a new series, and a write naming an old snapshot finds no match.
    // crypto.randomUUID exists only in secure contexts, and most directory sites are plain http.
    const randomText = () =>
        Array.from(crypto.getRandomValues(new Uint32Array(4)), n => n.toString(16)).join('-');
    const documentId = randomText();
    let serial = 0;
    // The entries of the latest snapshot, kept for the writes that follow it: {element, path,
    // chain, editor}, where `chain` lists the [frame element, document] pairs from the top
    // document down to the element's document.
    let snapshot = null;

    // Fields a person typed into, pasted into or dropped text on: trusted events only, so the
    // program's own writes (and the page's synthetic events) never count.
    const touched = new WeakSet();
    // The outcome of the program's latest write into each field: {by, refused}.
    const outcomes = new WeakMap();
    // Documents whose user input is being watched.
    const listening = new WeakSet();
    // Editor writes under way, by the mark they carry: {element, by}.
    const pendingEditors = new Map();

    const isField = element =>
        element !== null && (element.localName === 'input' || element.localName === 'textarea');

    const noteTouch = event => {
        if (!event.isTrusted) {
            return;
        }
        // Typing into an editor's editable region touches the text area it stands for. What the
        // user does supersedes what the program wrote there.
        const field = isField(event.target) ? event.target : editorFieldOf(event.target);
        if (field) {
            touched.add(field);
            outcomes.delete(field);
        }
    };
    const listenForTouches = doc => {
        if (listening.has(doc)) {
            return;
        }
        listening.add(doc);
        for (const type of ['input', 'keydown', 'paste', 'drop', 'cut']) {
            doc.addEventListener(type, noteTouch, true);
        }
    };
    // Text areas that stand behind an editor, by the editor's editable element.
    const editableFields = new WeakMap();
    const editorFieldOf = node => {
        for (let at = node; at;) {
            const field = editableFields.get(at);
            if (field) {
                return field;
            }
            at = at.nodeType === Node.DOCUMENT_NODE ? (at.defaultView?.frameElement ?? null)
                                                    : at.parentNode;
        }
        return null;
    };
    listenForTouches(document);

    // The document of a frame element when the program may enter it: same origin as this document
    // (the browser lets this world read it, and its origin is this one); null otherwise.
    const sameOriginDocument = frame => {
        let doc = null;
        try {
            doc = frame.contentDocument;
        } catch (error) {
            return null;
        }
        if (!doc || !doc.defaultView) {
            return null;
        }
        try {
            return doc.defaultView.origin === window.origin ? doc : null;
        } catch (error) {
            return null;
        }
    };

    // Whether the element takes no room on the page: not rendered, or made invisible.
    const isHidden = element => {
        if (element.getClientRects().length === 0) {
            return true;
        }
        const style = element.ownerDocument.defaultView.getComputedStyle(element);
        return style.visibility === 'hidden' || style.visibility === 'collapse';
    };

    const hasClass = (element, names) => names.some(name => element.classList.contains(name));
    const EDITABLE = '[contenteditable]:not([contenteditable="false"])';
    const siblingsOf = element =>
        [element.nextElementSibling, element.previousElementSibling,
         element.nextElementSibling?.nextElementSibling,
         element.previousElementSibling?.previousElementSibling].filter(e => e);

    // The rich-text editor a hidden text area stands behind, as the editors lay out their pages:
    // {kind, part, editable}, where `part` is the element the write goes through (the editable
    // region, or Quill's container) and `editable` the region that shows the text; or null.
    const editorOf = textarea => {
        if (textarea.localName !== 'textarea' || !isHidden(textarea)) {
            return null;
        }
        const doc = textarea.ownerDocument;
        const frameBody = container => {
            const frame = container.querySelector('iframe');
            const inner = frame ? sameOriginDocument(frame) : null;
            return inner?.body ?? container.querySelector(EDITABLE);
        };
        const key = textarea.getAttribute('id') || textarea.getAttribute('name') || '';
        const cke4 = key === '' ? null : doc.getElementById('cke_' + key);
        if (cke4) {
            return { kind: 'ckeditor4', part: cke4, editable: frameBody(cke4) };
        }
        for (const sibling of siblingsOf(textarea)) {
            if (hasClass(sibling, ['tox-tinymce', 'mce-tinymce'])) {
                return { kind: 'tinymce', part: sibling, editable: frameBody(sibling) };
            }
            if (hasClass(sibling, ['ck-editor'])) {
                const editable = sibling.querySelector('.ck-editor__editable');
                return editable ? { kind: 'ckeditor5', part: editable, editable } : null;
            }
            const quill = sibling.classList.contains('ql-container')
                ? sibling : sibling.querySelector('.ql-container');
            if (quill) {
                return { kind: 'quill', part: quill, editable: quill.querySelector('.ql-editor') };
            }
        }
        for (const sibling of siblingsOf(textarea)) {
            const editable = sibling.matches(EDITABLE) ? sibling : sibling.querySelector(EDITABLE);
            if (editable) {
                return { kind: 'contenteditable', part: editable, editable };
            }
        }
        return null;
    };

    // The text an editor shows, as its field's value: what the page will submit.
    const editorText = editor => (editor.editable ? editor.editable.textContent.trim() : '');

    // Whether the page keeps the field from people, as spam traps are made: hidden from assistive
    // technology and out of the tab order. A text area behind an editor is neither.
    const isTrap = entry => !entry.editor && !entry.crossOrigin && entry.element.tabIndex < 0 &&
                            entry.element.closest('[aria-hidden="true"]') !== null;

    // [tag, type, name, value, id, frame, editor, filledBy, touched, refused, trap] of an
    // element, as the program describes a form element. A cross-origin frame is described as
    // itself.
    const describe = entry => {
        const element = entry.element;
        const outcome = outcomes.get(element);
        const value = entry.editor ? editorText(entry.editor)
                                   : ('value' in element ? String(element.value) : '');
        return [
            element.tagName,
            element.localName === 'input' ? element.type : '',
            element.getAttribute('name') ?? '',
            value,
            element.getAttribute('id') ?? '',
            entry.path.join('/'),
            entry.crossOrigin ? 'cross-origin' : (entry.editor?.kind ?? ''),
            outcome && !outcome.refused ? outcome.by : '',
            touched.has(element),
            outcome ? outcome.refused : false,
            isTrap(entry),
        ];
    };

    // The selector of the inputs and text areas a snapshot holds: every one for `names` '', else
    // those whose name or id is one of the JSON list `names` without ASCII case (the "i" flag
    // compares exactly so), in one query that the browser answers in document order; '' for an
    // empty list, which holds none.
    const fieldSelector = names => {
        if (names === '') {
            return 'input, textarea';
        }
        const parts = [];
        for (const name of JSON.parse(names)) {
            const value = CSS.escape(String(name));
            for (const tag of ['input', 'textarea']) {
                parts.push(`${tag}[name="${value}" i]`, `${tag}[id="${value}" i]`);
            }
        }
        return parts.join(', ');
    };

    // The entries of `doc` and of the frames in it, depth first: its own fields first, then each
    // frame's in order. A cross-origin frame is an entry of its own and is not entered.
    const collect = (doc, path, chain, selector, entries) => {
        listenForTouches(doc);
        for (const element of selector === '' ? [] : doc.querySelectorAll(selector)) {
            const editor = editorOf(element);
            if (editor?.editable) {
                editableFields.set(editor.editable, element);
            }
            entries.push({ element, path, chain, editor });
        }
        doc.querySelectorAll('iframe, frame').forEach((frame, index) => {
            const framePath = path.concat(index);
            const inner = sameOriginDocument(frame);
            if (inner === null) {
                entries.push({ element: frame, path: framePath, chain, crossOrigin: true });
                return;
            }
            collect(inner, framePath, chain.concat([[frame, inner]]), selector, entries);
        });
        return entries;
    };

    // Whether the document of an entry is still the one the snapshot read: every frame on the way
    // is still in its document and still shows the same document.
    const stillThere = entry =>
        entry.element.isConnected &&
        entry.chain.every(([frame, doc]) => frame.isConnected && frame.contentDocument === doc);

    // What the element's value reads after `value` was set, as the browser cleans values up:
    // inputs drop line breaks, url and email inputs also the blanks around them, text areas
    // read line breaks as line feeds.
    const expectedValue = (element, value) => {
        if (element.localName === 'textarea') {
            return value.replace(/\r\n?/g, '\n');
        }
        const single = value.replace(/[\r\n]/g, '');
        return element.type === 'url' || element.type === 'email' ? single.trim() : single;
    };

    // Sets a value the way typing does, so that pages whose scripts track their fields see it:
    // the element prototype's own value setter (a page may have replaced the element's), then
    // "input" and "change". False when the element refused the value.
    const setValue = (element, value) => {
        const prototype = element.localName === 'textarea' ? HTMLTextAreaElement.prototype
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

    // The late-field watch: a mutation observer on every document entered, for a while after the
    // load. A burst of added fields (or frames, or editable regions) becomes one message to the
    // program once the page has been quiet for `quietMs`, or `quietMs * 5` after the burst began.
    const FIELD_NODES = 'input, textarea, iframe, frame, ' + EDITABLE;
    let watch = null;
    const addsFields = records => records.some(record => Array.from(record.addedNodes).some(
        node => node.nodeType === Node.ELEMENT_NODE &&
                (node.matches(FIELD_NODES) || node.querySelector(FIELD_NODES) !== null)));
    const stopWatch = () => {
        if (watch) {
            watch.observer.disconnect();
            clearTimeout(watch.timer);
            clearTimeout(watch.end);
            watch = null;
        }
    };
    const announce = current => {
        current.timer = 0;
        current.burstStart = 0;
        if (watch === current) {
            window.webkit.messageHandlers.feedcasterFields.postMessage(documentId);
        }
    };
    const burst = current => {
        if (watch !== current) {
            return;
        }
        const now = performance.now();
        if (current.burstStart === 0) {
            current.burstStart = now;
        }
        clearTimeout(current.timer);
        const wait = Math.max(0, Math.min(current.quietMs,
                                          current.burstStart + current.quietMs * 5 - now));
        current.timer = setTimeout(() => announce(current), wait);
    };
    const observeDocument = (current, doc) => {
        if (current.observed.has(doc)) {
            return;
        }
        current.observed.add(doc);
        listenForTouches(doc);
        current.observer.observe(doc, { childList: true, subtree: true });
        // A frame's document arrives with the frame's load, which does not bubble.
        doc.addEventListener('load', event => {
            const frame = event.target;
            if (watch === current && (frame.localName === 'iframe' || frame.localName === 'frame')) {
                const inner = sameOriginDocument(frame);
                if (inner) {
                    observeDocument(current, inner);
                    if (inner.querySelector(FIELD_NODES)) {
                        burst(current);
                    }
                }
            }
        }, true);
        for (const frame of doc.querySelectorAll('iframe, frame')) {
            const inner = sameOriginDocument(frame);
            if (inner) {
                observeDocument(current, inner);
            }
        }
    };

    // The element with the keyboard focus, inside the same-origin frame that has it when a frame
    // does.
    const focusedElement = () => {
        let element = document.activeElement;
        while (element && (element.localName === 'iframe' || element.localName === 'frame')) {
            const inner = sameOriginDocument(element);
            if (!inner || !inner.activeElement || inner.activeElement === inner.body) {
                break;
            }
            element = inner.activeElement;
        }
        return element;
    };

    const feedcaster = {
        // The inputs and text areas of the document and of its same-origin frames, kept for the
        // writes that follow, and every cross-origin frame. `names` is '' for every field, or
        // JSON text of a list of the names to keep: an element is kept when its name or its id
        // equals one of them compared without ASCII case. Answers {token, address, elements:
        // [[tag, type, name, value, id, frame, editor, filledBy, touched, refused, trap], ...]}.
        snapshot(names) {
            const entries = collect(document, [], [], fieldSelector(names), []);
            serial += 1;
            const token = documentId + '/' + serial;
            snapshot = { token, entries };
            return JSON.stringify({ token, address: document.URL, elements: entries.map(describe) });
        },

        // Writes into the elements of the snapshot named `token`, and only while it is still the
        // latest one of this document. `writes` is JSON text of [element index, value, rule]
        // triples; `rule` is recorded with the outcome. Elements that have left their document,
        // or whose frame shows another document since, are skipped. A value that does not stay
        // (the page put its own back) is recorded as refused. A text area behind an editor is
        // not written here: it is marked, and listed in `editors` for the page-world call that
        // writes through the editor's own interface. Answers {written, editors}.
        write(token, writes) {
            if (snapshot === null || snapshot.token !== token) {
                return JSON.stringify({ written: false, editors: [] });
            }
            const editors = [];
            for (const [index, value, by] of JSON.parse(writes)) {
                const entry = snapshot.entries[index];
                if (!entry || entry.crossOrigin || !stillThere(entry)) {
                    continue;
                }
                const element = entry.element;
                if (entry.editor && entry.editor.part.isConnected) {
                    const mark = randomText();
                    element.setAttribute('data-feedcaster-editor', mark);
                    entry.editor.part.setAttribute('data-feedcaster-editor', mark);
                    pendingEditors.set(mark, { element, part: entry.editor.part, by });
                    editors.push({ mark, path: entry.path, kind: entry.editor.kind, value });
                    continue;
                }
                const stayed = setValue(element, value) &&
                               element.value === expectedValue(element, value);
                outcomes.set(element, { by, refused: !stayed });
            }
            return JSON.stringify({ written: true, editors });
        },

        // Records what the editor writes listed by `write` gave: `results` is JSON text of
        // [mark, whether the text is where the page reads it] pairs. Removes the marks.
        settleEditors(results) {
            for (const [mark, stayed] of JSON.parse(results)) {
                const pending = pendingEditors.get(mark);
                if (pending) {
                    pendingEditors.delete(mark);
                    pending.element.removeAttribute('data-feedcaster-editor');
                    pending.part.removeAttribute('data-feedcaster-editor');
                    outcomes.set(pending.element, { by: pending.by, refused: stayed !== true });
                }
            }
            return JSON.stringify(true);
        },

        // Watches the document and its same-origin frames for `durationMs` for fields the page
        // adds, and tells the program once per burst (see `burst`). A new watch replaces the one
        // under way.
        watch(durationMs, quietMs) {
            stopWatch();
            const current = { observed: new WeakSet(), timer: 0, burstStart: 0, quietMs, end: 0 };
            current.observer = new MutationObserver(records => {
                if (addsFields(records)) {
                    burst(current);
                }
            });
            watch = current;
            observeDocument(current, document);
            current.end = setTimeout(() => {
                if (watch === current && current.timer === 0) {
                    stopWatch();
                } else if (watch === current) {
                    // A burst under way is still told, then the watch ends.
                    current.observer.disconnect();
                }
            }, durationMs);
            return JSON.stringify(true);
        },

        // The element with the keyboard focus as [tag, type, name, value, id, ...], or null.
        readActive() {
            const element = focusedElement();
            return JSON.stringify(element ? describe({ element, path: [], chain: [] }) : null);
        },

        // Replaces the value of the focused element when it is an input or a text area: the
        // user's own choice, so the field counts as touched. Answers whether it did.
        writeActive(value) {
            const element = focusedElement();
            if (!isField(element)) {
                return JSON.stringify(false);
            }
            touched.add(element);
            outcomes.delete(element);
            return JSON.stringify(setValue(element, value));
        },
    };

    Object.freeze(feedcaster);
    Object.defineProperty(globalThis, 'feedcaster', { value: feedcaster });
})();
