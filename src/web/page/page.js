// natterport-web's page script: the list of nodes and one node's screen, both
// live over a WebSocket to the gateway. The gateway's pages are bare shells
// (<body data-page="nodes"> or <body data-page="node" data-node="N">); this
// script builds everything in them. What a caller typed reaches the page only
// through textContent and attribute values, never as markup.
'use strict';

(() => {
  const COLUMNS = 80;
  const ROWS = 25;
  const CELL_BYTES = COLUMNS * ROWS * 2;  // character byte, attribute byte
  const FRAME_BYTES = CELL_BYTES + 3;     // then cursor row, column (1-based), shown
  const LINE_LIMIT = 200;                 // the gateway takes at most this many characters
  const ROW_HEIGHT_EM = 1.2;              // a row's height in page.css
  const MIN_TALL_PIXELS = 10;             // below this, fit the width alone (a phone held sideways)

  // The PC character set as the screen shows it, byte 00h to FFh. Kept equal
  // to the platform's table in src/platform/cp437.cpp (a unit test compares them).
  const GLYPHS = String.fromCharCode(
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20-27
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28-2F
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30-37
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38-3F
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40-47
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48-4F
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50-57
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58-5F
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60-67
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68-6F
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70-77
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78-7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
  );

  // --- small helpers ------------------------------------------------------

  // An element with attributes and children; strings become text nodes.
  function el(tag, attributes, ...children) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) {
      if (value === false || value === null || value === undefined) continue;
      node.setAttribute(name, value === true ? '' : String(value));
    }
    for (const child of children) {
      if (child === null || child === undefined) continue;
      node.append(typeof child === 'string' ? document.createTextNode(child) : child);
    }
    return node;
  }

  function setText(node, text) {
    if (node.textContent !== text) node.textContent = text;
  }

  function socketUrl(path) {
    return (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + path;
  }

  // The header both pages share: a title, an optional link back to the list,
  // and the logout button (a plain form POST, which carries the Origin the
  // gateway checks).
  function header(title, withBack) {
    const logout = el('form', { method: 'post', action: '/logout', class: 'logout' },
                      el('button', { type: 'submit', id: 'logout' }, 'Log out'));
    return el('header', { class: 'bar' },
              withBack ? el('a', { href: '/', id: 'back', class: 'back' }, '\u2039 Nodes') : null,
              el('h1', {}, title), logout);
  }

  function pageKindLabel(kind) {
    switch (kind) {
      case 'feedback': return 'Feedback';
      case 'emergency': return 'Emergency page';
      default: return 'Page';
    }
  }

  // "Page: need help", or the kind alone when the caller gave no reason.
  function pageWaitingText(status) {
    const label = pageKindLabel(status.pageKind);
    return status.pageReason ? label + ': ' + status.pageReason : label + ' waiting';
  }

  // A WebSocket that comes back after a dropped connection (a restart of the
  // gateway, a phone switching networks), with growing pauses. It stops for
  // good when the gateway said the node ended or was refused, and sends the
  // sysop to the login page when his session has expired meanwhile.
  class LiveSocket {
    constructor(path, handlers) {
      this.path = path;
      this.handlers = handlers;
      this.retryMs = 500;
      this.finished = false;
      this.socket = null;
      this.open();
    }

    open() {
      const socket = new WebSocket(socketUrl(this.path));
      socket.binaryType = 'arraybuffer';
      this.socket = socket;
      socket.addEventListener('open', () => {
        this.retryMs = 500;
        this.handlers.onOpen();
      });
      socket.addEventListener('message', (event) => {
        if (typeof event.data === 'string') {
          let message;
          try {
            message = JSON.parse(event.data);
          } catch (e) {
            return;
          }
          if (message && (message.type === 'ended' || message.type === 'error')) this.finished = true;
          if (message && typeof message === 'object') this.handlers.onMessage(message);
        } else {
          this.handlers.onBinary(new Uint8Array(event.data));
        }
      });
      socket.addEventListener('close', () => {
        if (this.socket !== socket) return;
        this.socket = null;
        this.handlers.onClose(this.finished);
        if (!this.finished) this.retry();
      });
    }

    retry() {
      const wait = this.retryMs;
      this.retryMs = Math.min(this.retryMs * 2, 10000);
      setTimeout(() => {
        // A refused upgrade looks like any dropped connection: ask for the
        // page itself to learn whether the session is still good.
        fetch(location.pathname, { credentials: 'same-origin', cache: 'no-store' })
          .then((response) => {
            if (response.redirected && new URL(response.url).pathname === '/login') {
              location.assign('/login?next=' + encodeURIComponent(location.pathname));
            } else {
              this.open();
            }
          })
          .catch(() => this.retry());
      }, wait);
    }

    send(message) {
      if (!this.socket || this.socket.readyState !== WebSocket.OPEN) return false;
      this.socket.send(JSON.stringify(message));
      return true;
    }

    connected() {
      return this.socket !== null && this.socket.readyState === WebSocket.OPEN;
    }
  }

  // --- the list of nodes -------------------------------------------------

  const LIST_COLUMNS = [
    ['node', 'Node'], ['caller', 'Caller'], ['where', 'Where'], ['since', 'Since'], ['page', 'Page'],
  ];

  function nodesPage() {
    document.title = 'Nodes';
    const status = el('p', { id: 'status', class: 'status', role: 'status' }, 'Connecting\u2026');
    const body = el('tbody');
    const table = el('table', { id: 'nodes', class: 'nodes' },
                     el('thead', {}, el('tr', {}, ...LIST_COLUMNS.map(([, label]) => el('th', { scope: 'col' }, label)))),
                     body);
    const empty = el('p', { id: 'no-nodes', class: 'empty', hidden: true }, 'No door is running.');
    document.body.append(header('Nodes', false), el('main', { class: 'list' }, status, table, empty));

    const rows = new Map();  // node number -> { row, cells }

    function rowFor(node) {
      let entry = rows.get(node);
      if (entry) return entry;
      const cells = {};
      const row = el('tr', { 'data-node': node });
      for (const [key, label] of LIST_COLUMNS) {
        cells[key] = el('td', { class: key, 'data-label': label });
        row.append(cells[key]);
      }
      const link = el('a', { href: '/node/' + node }, 'Node ' + node);
      cells.node.append(link);
      entry = { row, cells, link, nameLink: null, pageMark: null };
      rows.set(node, entry);
      return entry;
    }

    function show(nodes) {
      const seen = new Set();
      const sorted = nodes.filter((n) => Number.isInteger(n.node)).sort((a, b) => a.node - b.node);
      let waiting = 0;
      for (const n of sorted) {
        seen.add(n.node);
        const entry = rowFor(n.node);
        // The caller's name links to the node too: the widest target on a phone.
        if (!entry.nameLink) {
          entry.nameLink = el('a', { href: '/node/' + n.node, class: 'caller-name' });
          entry.cells.caller.append(entry.nameLink);
        }
        setText(entry.nameLink, n.caller || '');
        let where = n.activity || '';
        if (n.keyboard) where += ' \u00b7 a sysop has the keyboard';
        setText(entry.cells.where, where);
        setText(entry.cells.since, n.since || '');
        if (n.pageWaiting) {
          waiting++;
          if (!entry.pageMark) {
            entry.pageMark = el('span', { class: 'page-waiting' });
            entry.cells.page.append(entry.pageMark);
          }
          setText(entry.pageMark, pageWaitingText(n));
          entry.pageMark.classList.toggle('emergency', n.pageKind === 'emergency');
        } else if (entry.pageMark) {
          entry.pageMark.remove();
          entry.pageMark = null;
        }
        entry.row.classList.toggle('waiting', Boolean(n.pageWaiting));
        body.append(entry.row);  // moves it into order
      }
      for (const [node, entry] of rows) {
        if (!seen.has(node)) {
          entry.row.remove();
          rows.delete(node);
        }
      }
      empty.hidden = sorted.length !== 0;
      table.hidden = sorted.length === 0;
      document.title = waiting ? '(' + waiting + ') Nodes: a page waits' : 'Nodes';
    }

    new LiveSocket('/ws/nodes', {
      onOpen() { setText(status, 'Live.'); status.classList.remove('offline'); },
      onMessage(message) {
        if (message.type === 'nodes' && Array.isArray(message.nodes)) show(message.nodes);
        else if (message.type === 'error') setText(status, message.text || 'The gateway refused the list.');
      },
      onBinary() {},
      onClose(finished) {
        if (!finished) setText(status, 'Connection lost: trying again\u2026');
        status.classList.add('offline');
      },
    });
  }

  // --- one node's screen -------------------------------------------------

  // The screen as a grid of spans, one per cell, changed cell by cell.
  class ScreenView {
    constructor(container, textMirror) {
      this.container = container;
      this.textMirror = textMirror;
      this.cells = [];
      this.last = null;       // the last frame's cell bytes
      this.cursorCell = -1;   // index of the cell showing the cursor, -1 for none
      for (let r = 0; r < ROWS; r++) {
        const row = el('div', { class: 'row' });
        for (let c = 0; c < COLUMNS; c++) {
          const cell = el('span', { class: 'f7 b0' }, ' ');
          this.cells.push(cell);
          row.append(cell);
        }
        container.append(row);
      }
    }

    // A frame is the door's screen message: 4000 bytes of cells, then the
    // cursor's 1-based row and column and whether it shows.
    draw(frame) {
      if (frame.length !== FRAME_BYTES) return false;
      const last = this.last;
      for (let i = 0; i < ROWS * COLUMNS; i++) {
        const code = frame[2 * i];
        const attribute = frame[2 * i + 1];
        if (last && last[2 * i] === code && last[2 * i + 1] === attribute) continue;
        const cell = this.cells[i];
        if (!last || last[2 * i] !== code) cell.textContent = GLYPHS[code];
        if (!last || last[2 * i + 1] !== attribute) {
          // Low nibble foreground, bits 4-6 background, bit 7 blink.
          cell.className = 'f' + (attribute & 0x0f) + ' b' + ((attribute >> 4) & 0x07) +
                           (attribute & 0x80 ? ' blink' : '') + (i === this.cursorCell ? ' cursor' : '');
        }
      }
      this.last = frame.slice(0, CELL_BYTES);
      this.placeCursor(frame[CELL_BYTES], frame[CELL_BYTES + 1], frame[CELL_BYTES + 2]);
      this.mirror(frame);
      return true;
    }

    placeCursor(row, column, shown) {
      const r = Math.min(Math.max(row, 1), ROWS) - 1;
      const c = Math.min(Math.max(column, 1), COLUMNS) - 1;
      const index = shown ? r * COLUMNS + c : -1;
      if (index === this.cursorCell) return;
      if (this.cursorCell >= 0) this.cells[this.cursorCell].classList.remove('cursor');
      if (index >= 0) this.cells[index].classList.add('cursor');
      this.cursorCell = index;
    }

    // The rows as plain text (trailing blanks left off), for screen readers
    // and for copying what a caller wrote.
    mirror(frame) {
      const lines = [];
      for (let r = 0; r < ROWS; r++) {
        let line = '';
        for (let c = 0; c < COLUMNS; c++) line += GLYPHS[frame[2 * (r * COLUMNS + c)]];
        lines.push(line.trimEnd());
      }
      setText(this.textMirror, lines.join('\n'));
    }

    // The grid's font size that makes 80 columns fill the width it has, no
    // larger than maxPixels and, where the window is tall enough to matter,
    // than lets the 25 rows and the controls under them fit in its height.
    // Zoomed (on a phone), the cells are twice that, readable, and the box
    // scrolls sideways.
    fit(maxPixels, reservedHeight, zoomed) {
      const box = this.container.parentElement;
      const style = getComputedStyle(box);
      const available = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      if (!(available > 0)) return;
      this.container.style.fontSize = '20px';
      const natural = this.container.firstChild.getBoundingClientRect().width;
      if (!natural) return;
      const byWidth = 20 * available / natural;
      const byHeight = (window.innerHeight - reservedHeight) / (ROWS * ROW_HEIGHT_EM);
      const size = zoomed ? Math.min(maxPixels, Math.max(2 * byWidth, MIN_TALL_PIXELS))
                          : Math.min(maxPixels, byWidth, Math.max(byHeight, MIN_TALL_PIXELS));
      this.container.style.fontSize = Math.floor(size * 100) / 100 + 'px';
    }
  }

  // The sysop's keys the page offers, as the gateway names them.
  const KEY_BUTTONS = [
    ['answer', 'Answer page', 'Answers a page while the dots run'],
    ['F10', 'F10 Chat', 'Breaks into the chat, or leaves it to the engine'],
    ['F4', 'F4 Page bell', 'Turns the page bell on or off'],
    ['ESC', 'ESC', 'Leaves the chat screen'],
  ];

  // Keys typed on the focused screen (a desktop's keyboard), as the gateway's
  // key names; printable characters go as text.
  const TYPED_KEYS = { Enter: 'Enter', Backspace: 'Backspace', Escape: 'ESC', F4: 'F4', F10: 'F10' };

  function nodePage(node) {
    document.title = 'Node ' + node;
    const status = el('p', { id: 'status', class: 'status', role: 'status' }, 'Connecting\u2026');
    const screen = el('div', { id: 'screen', class: 'screen', 'aria-hidden': 'true' });
    const frame = el('div', {
      id: 'screen-box', class: 'screen-box', tabindex: '0',
      'aria-label': 'Node ' + node + '\u2019s screen. Keys typed here go to the node.',
    }, screen);
    const text = el('pre', { id: 'screen-text', class: 'visually-hidden', 'aria-live': 'off' });
    const zoom = el('button', { type: 'button', id: 'screen-zoom', class: 'zoom', 'aria-pressed': 'false' }, 'Zoom in');
    const notice = el('p', { id: 'notice', class: 'notice', role: 'status' });
    const keys = el('div', { class: 'keys', role: 'group', 'aria-label': 'Sysop keys' });
    const buttons = [];
    for (const [name, label, title] of KEY_BUTTONS) {
      const button = el('button', { type: 'button', id: 'key-' + name, title, disabled: true }, label);
      button.addEventListener('click', () => sendKey(name));
      buttons.push(button);
      keys.append(button);
    }
    const [answer, breakIn] = buttons;
    const lineText = el('input', {
      id: 'line-text', type: 'text', maxlength: LINE_LIMIT, autocomplete: 'off', autocapitalize: 'sentences',
      enterkeyhint: 'send', 'aria-label': 'A line for the chat', placeholder: 'A line for the chat',
      disabled: true,
    });
    const lineSend = el('button', { type: 'submit', id: 'line-send', disabled: true }, 'Send');
    const lineForm = el('form', { id: 'line-form', class: 'line' }, lineText, lineSend);
    const keyboardState = el('span', { id: 'keyboard-state' }, 'Watching.');
    const hold = el('button', { type: 'button', id: 'keyboard-hold', disabled: true }, 'Take the keyboard');
    const keyboard = el('p', { class: 'keyboard' }, keyboardState, ' ', hold);

    document.body.append(header('Node ' + node, true),
                         el('main', { class: 'node' }, status, frame, zoom, text, notice, keys, lineForm, keyboard));

    const view = new ScreenView(screen, text);
    let zoomed = false;
    const fit = () => view.fit(20, 300, zoomed);
    fit();
    zoom.addEventListener('click', () => {
      zoomed = !zoomed;
      frame.classList.toggle('zoomed', zoomed);
      zoom.setAttribute('aria-pressed', String(zoomed));
      setText(zoom, zoomed ? 'Fit the screen' : 'Zoom in');
      fit();
    });
    window.addEventListener('resize', fit);
    if (window.ResizeObserver) new ResizeObserver(fit).observe(frame);
    if (document.fonts && document.fonts.ready) document.fonts.ready.then(fit);

    let held = false;       // this browser holds the node's keyboard
    let heldByOther = '';   // why it is not ours, when another sysop has it
    let nodeStatus = null;
    let ended = false;

    function enable(on) {
      for (const b of [...buttons, lineText, lineSend, hold]) b.disabled = !on;
    }

    function showKeyboard() {
      if (held) {
        setText(keyboardState, 'You have the keyboard.');
        setText(hold, 'Let go of the keyboard');
      } else if (heldByOther || (nodeStatus && nodeStatus.keyboard)) {
        setText(keyboardState, 'Watching: ' + (heldByOther || 'another sysop has the keyboard') + '.');
        setText(hold, 'Take the keyboard');
      } else {
        setText(keyboardState, 'Watching: a key or a line takes the keyboard.');
        setText(hold, 'Take the keyboard');
      }
      keyboardState.classList.toggle('held', held);
    }

    function showStatus(s) {
      nodeStatus = s;
      const parts = [s.caller || 'No caller yet', s.activity || ''];
      if (s.since) parts.push('since ' + s.since);
      setText(status, parts.filter(Boolean).join(' \u00b7 '));
      if (s.pageWaiting) {
        const mark = el('span', { class: 'page-waiting' }, pageWaitingText(s));
        status.append(' ', mark);
      }
      status.classList.remove('offline');
      answer.classList.toggle('urgent', s.activity === 'paging');
      setText(breakIn, s.activity === 'sysop in the chat' ? 'F10 Leave chat' : 'F10 Chat');
      document.title = 'Node ' + node + (s.caller ? ': ' + s.caller : '') + (s.pageWaiting ? ' (page waiting)' : '');
      showKeyboard();
    }

    function ring() {
      frame.classList.remove('bell');
      void frame.offsetWidth;  // restarts the flash
      frame.classList.add('bell');
      if (navigator.vibrate) navigator.vibrate(200);
    }

    const link = new LiveSocket('/ws/node/' + node, {
      onOpen() {
        enable(true);
        setText(notice, '');
      },
      onMessage(message) {
        switch (message.type) {
          case 'status': showStatus(message); break;
          case 'keyboard':
            held = Boolean(message.held);
            heldByOther = held ? '' : (message.text || '');
            showKeyboard();
            break;
          case 'notice': setText(notice, message.text || ''); break;
          case 'bell': ring(); break;
          case 'ended':
            ended = true;
            setText(notice, message.text || 'The door on this node has ended.');
            break;
          case 'error': setText(notice, message.text || 'The gateway refused this node.'); break;
          default: break;
        }
      },
      onBinary(bytes) {
        if (view.draw(bytes)) frame.classList.remove('stale');
      },
      onClose(finished) {
        enable(false);
        held = false;
        if (!finished && !ended) setText(status, 'Connection lost: trying again\u2026');
        status.classList.add('offline');
        frame.classList.add('stale');
        showKeyboard();
      },
    });

    function sendKey(name) {
      link.send({ key: name });
    }

    lineForm.addEventListener('submit', (event) => {
      event.preventDefault();
      const line = lineText.value.slice(0, LINE_LIMIT);
      if (line && !link.send({ text: line })) return;
      if (!link.send({ key: 'Enter' })) return;
      lineText.value = '';
      lineText.focus();
    });

    hold.addEventListener('click', () => link.send({ hold: !held }));

    frame.addEventListener('keydown', (event) => {
      if (event.ctrlKey || event.altKey || event.metaKey || !link.connected()) return;
      if (TYPED_KEYS[event.key]) {
        sendKey(TYPED_KEYS[event.key]);
      } else if (event.key.length === 1) {
        link.send({ text: event.key });
      } else {
        return;
      }
      event.preventDefault();
    });
  }

  // --- start ---------------------------------------------------------------

  function start() {
    const page = document.body.dataset.page;
    if (page === 'nodes') {
      nodesPage();
    } else if (page === 'node') {
      const node = document.body.dataset.node;
      if (/^[0-9]{1,5}$/.test(node || '')) nodePage(Number(node));
    }
    // The login page is plain HTML and needs nothing from here.
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
