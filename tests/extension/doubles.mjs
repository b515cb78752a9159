// Test doubles of the browser's extension API for the background's modules in Node:
// storage areas in memory, and a runtime whose native ports the test drives by hand.
// Each records what it was asked, so a test can check order and count.

// A storage area (storage.local or storage.session) over a Map; values are copied in and
// out, as the browser's are.
export function memoryArea() {
  const items = new Map();
  return {
    async get(keys) {
      if (keys === null) return structuredClone(Object.fromEntries(items));
      const found = {};
      for (const key of Array.isArray(keys) ? keys : [keys]) {
        if (items.has(key)) found[key] = structuredClone(items.get(key));
      }
      return found;
    },
    async set(values) {
      for (const [key, value] of Object.entries(values)) items.set(key, structuredClone(value));
    },
    async remove(keys) {
      for (const key of Array.isArray(keys) ? keys : [keys]) items.delete(key);
    }
  };
}

function event() {
  const listeners = [];
  return {
    addListener(listener) { listeners.push(listener); },
    emit(...args) { for (const listener of listeners) listener(...args); }
  };
}

// A native port: `posted` holds what the extension sent; answer() and exit() play the
// host. `failPost`, when set, is thrown by the next postMessage.
function nativePort(runtime) {
  const onMessage = event();
  const onDisconnect = event();
  const port = {
    posted: [],
    error: null,
    failPost: null,
    postMessage(message) {
      if (port.failPost) throw port.failPost;
      port.posted.push(structuredClone(message));
    },
    onMessage,
    onDisconnect,
    answer(message) { onMessage.emit(message, port); },
    // Firefox names the cause on the port; Chromium in runtime.lastError, during the event.
    exit(cause, { firefox = false } = {}) {
      if (firefox) port.error = { message: cause };
      else runtime.lastError = { message: cause };
      onDisconnect.emit(port);
      runtime.lastError = null;
    }
  };
  return port;
}

// runtime.connectNative opens a new fake port each time (kept in `ports`), or throws
// `refuse` when that is set.
export function fakeRuntime({ version = '1.0.0.1' } = {}) {
  const runtime = {
    ports: [],
    connected: [],
    refuse: null,
    lastError: null,
    getManifest: () => ({ version }),
    connectNative(name) {
      runtime.connected.push(name);
      if (runtime.refuse) throw runtime.refuse;
      const port = nativePort(runtime);
      runtime.ports.push(port);
      return port;
    }
  };
  return runtime;
}

// Resolves once every promise queued so far, and those they queue in turn, have run:
// enough for a chain of awaits over the doubles above, which settle at once.
export function settled() {
  return new Promise((resolve) => setImmediate(resolve));
}
