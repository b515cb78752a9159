// The parts of the WebExtension API that the extension uses, as both browser families
// give them: `chrome` in Chromium (and Firefox), `browser` in Firefox alone. Promise
// forms only, as Manifest V3 has them in both.

declare namespace chrome {
  namespace events {
    interface Event<Listener extends (...args: any[]) => unknown> {
      addListener(listener: Listener): void;
    }
  }

  namespace tabs {
    interface Tab {
      id: number;
      url?: string;
      windowId: number;
    }
    interface MessageTarget {
      frameId?: number;
      documentId?: string;
    }
    interface Tabs {
      sendMessage(tabId: number, message: unknown, target?: MessageTarget): Promise<unknown>;
    }
  }

  namespace runtime {
    interface MessageSender {
      id?: string;
      url?: string;
      origin?: string;
      frameId?: number;
      documentId?: string;
      tab?: tabs.Tab;
    }
    interface Port {
      /** Firefox: why the port disconnected. */
      error?: { message?: string } | null;
      postMessage(message: object): void;
      onMessage: events.Event<(message: any, port: Port) => void>;
      onDisconnect: events.Event<(port: Port) => void>;
    }
    interface Manifest {
      version: string;
    }
    type MessageListener =
      (message: any, sender: MessageSender, sendResponse: (response?: unknown) => void) => boolean | void;
    interface Runtime {
      id: string;
      /** Chromium: why the last call, or a port, failed. */
      lastError?: { message?: string } | null;
      getURL(path: string): string;
      getManifest(): Manifest;
      connectNative(application: string): Port;
      sendMessage(message: unknown): Promise<any>;
      onMessage: events.Event<MessageListener>;
    }
  }

  namespace windows {
    interface Window {
      id?: number;
    }
    interface CreateData {
      url: string;
      type: 'popup' | 'normal';
      focused?: boolean;
      width?: number;
      height?: number;
    }
    interface Windows {
      create(createData: CreateData): Promise<Window>;
      remove(windowId: number): Promise<void>;
      onRemoved: events.Event<(windowId: number) => void>;
    }
  }

  namespace storage {
    interface StorageArea {
      get(keys: string | string[] | null): Promise<Record<string, any>>;
      set(items: Record<string, unknown>): Promise<void>;
      remove(keys: string | string[]): Promise<void>;
    }
    interface StorageChange {
      oldValue?: unknown;
      newValue?: unknown;
    }
    interface Storage {
      local: StorageArea;
      session: StorageArea;
      onChanged: events.Event<(changes: Record<string, StorageChange>, areaName: string) => void>;
    }
  }

  namespace i18n {
    interface I18n {
      getMessage(name: string, substitutions?: string | string[]): string;
    }
  }

  interface Api {
    runtime: runtime.Runtime;
    tabs: tabs.Tabs;
    windows: windows.Windows;
    storage: storage.Storage;
    i18n: i18n.I18n;
  }
}

declare var chrome: chrome.Api;
declare var browser: chrome.Api | undefined;
