// Writes through rich-text editors, in the page's own script world.
//
// The editors a page uses (TinyMCE, CKEditor 4 and 5, Quill) keep their objects in the page's
// globals, which the program's script world cannot see. This file is the body of one async
// function that the browser runs in the page's world with one argument, `jobs`: JSON text of
// {mark, path, kind, value} objects that the page script's `write` listed. It is our text only:
// the page's data never becomes part of it. Each job's text area, and the editor part the write
// goes through, carry the attribute data-feedcaster-editor="<mark>"; `path` names the frame (a
// list of indexes among the `iframe` and `frame` elements of each document on the way) and
// `kind` the editor. The value goes in through the editor's interface, the editor is asked to
// update its text area where it can, and the text is read back from where the page will take it.
// Answers JSON text of [mark, whether the value is there] pairs.

const documentAt = path => {
    let doc = document;
    for (const index of path) {
        const frame = doc.querySelectorAll('iframe, frame')[index];
        doc = frame ? frame.contentDocument : null;
        if (!doc) {
            return null;
        }
    }
    return doc;
};

const marked = (doc, mark) =>
    Array.from(doc.querySelectorAll('[data-feedcaster-editor]'))
        .filter(e => e.getAttribute('data-feedcaster-editor') === mark);

const escapeHtml = text => text.replace(/[&<>"']/g, c => ({
    '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;',
})[c]);

// The value as editor markup: one paragraph per line.
const asHtml = value => value.split(/\r\n|\r|\n/).map(line => '<p>' + escapeHtml(line) + '</p>').join('');

const textOfHtml = html => {
    const parsed = new DOMParser().parseFromString(String(html ?? ''), 'text/html');
    return parsed.body ? parsed.body.textContent : '';
};

// Texts compare without their white space: editors turn line breaks into paragraphs.
const squeezed = text => String(text ?? '').replace(/[\s\u00a0]+/g, '');

const writers = {
    tinymce(win, field, part, value) {
        const tinymce = win.tinymce;
        if (!tinymce) {
            return null;
        }
        let editor = field.id ? tinymce.get(field.id) : null;
        if (!editor) {
            const all = Array.isArray(tinymce.editors) ? tinymce.editors : [];
            editor = all.find(e => e.getElement && e.getElement() === field) ?? null;
        }
        if (!editor) {
            return null;
        }
        editor.setContent(asHtml(value));
        if (typeof editor.save === 'function') {
            editor.save();
        }
        return textOfHtml(editor.getContent());
    },

    async ckeditor4(win, field, part, value) {
        const instances = win.CKEDITOR && win.CKEDITOR.instances;
        const editor = instances
            ? Object.values(instances).find(e => e.element && e.element.$ === field) : null;
        if (!editor) {
            return null;
        }
        await new Promise(resolve => {
            editor.setData(asHtml(value), { callback: resolve });
            setTimeout(resolve, 2000);
        });
        if (typeof editor.updateElement === 'function') {
            editor.updateElement();
        }
        return textOfHtml(editor.getData());
    },

    ckeditor5(win, field, part, value) {
        const editor = part.ckeditorInstance;
        if (!editor) {
            return null;
        }
        editor.setData(asHtml(value));
        if (typeof editor.updateSourceElement === 'function') {
            editor.updateSourceElement();
        }
        return textOfHtml(editor.getData());
    },

    quill(win, field, part, value) {
        const quill = win.Quill && typeof win.Quill.find === 'function' ? win.Quill.find(part) : null;
        if (!quill || typeof quill.setText !== 'function') {
            return null;
        }
        quill.setText(value.replace(/\r\n?/g, '\n'), 'user');
        return quill.getText();
    },

    // A plain editable region that the page copies into its text area, on input or when the
    // form is sent. What the page copied is read first; else what the region holds.
    contenteditable(win, field, part, value) {
        part.innerText = value.replace(/\r\n?/g, '\n');
        part.dispatchEvent(new win.InputEvent('input', {
            bubbles: true, inputType: 'insertText', data: value }));
        part.dispatchEvent(new win.Event('change', { bubbles: true }));
        return squeezed(field.value) === squeezed(value) ? field.value : part.innerText;
    },
};

const results = [];
for (const job of JSON.parse(jobs)) {
    let stayed = false;
    try {
        const doc = documentAt(job.path);
        const both = doc ? marked(doc, job.mark) : [];
        const field = both.find(e => e.localName === 'textarea');
        const part = both.find(e => e !== field);
        const writer = Object.prototype.hasOwnProperty.call(writers, job.kind) ? writers[job.kind] : null;
        if (field && part && writer) {
            const text = await writer(doc.defaultView, field, part, String(job.value));
            stayed = text !== null && squeezed(text) === squeezed(job.value);
        }
    } catch (error) {
        stayed = false;
    }
    results.push([job.mark, stayed]);
}
return JSON.stringify(results);
