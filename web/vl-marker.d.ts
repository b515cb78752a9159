// Types of vl-marker.js (the ES module) and of its classic-script build's global.

/** The stable codes of a failed call; other codes a path gives are passed on as they are. */
export type VlMarkerErrorCode =
  | 'not-installed'
  | 'plugin-not-running'
  | 'origin-not-allowed'
  | 'not-allowed-by-user'
  | 'host-unavailable'
  | 'host-too-old'
  | 'timeout'
  | 'no-identifier'
  | 'unknown-method'
  | 'malformed-request'
  | 'too-many-requests'
  | 'insecure-context'
  | 'consent-required'
  | 'internal-error'
  | (string & {});

/** The shape of every rejection of getCID(). */
export interface VlMarkerError extends Error {
  readonly code: VlMarkerErrorCode;
  readonly cause?: unknown;
}

export interface GetCIDOptions {
  /**
   * Milliseconds to wait for an answer; none by default (also `Infinity`). The user's
   * decision in the extension's prompt does not count: the timer stops once the
   * extension reports that it is asking the user.
   */
  timeout?: number;
  /** Called once the extension reports that the call waits for the user's decision. */
  onWaitingForUser?: () => void;
}

export type VlMarkerPath = 'extension' | 'plug-in' | 'none';

/** This computer's identifier text; rejects with a VlMarkerError. */
export function getCID(options?: GetCIDOptions): Promise<string>;

/** The path getCID() would take now, without asking for the identifier. */
export function detect(): VlMarkerPath;

/** Every code with the text a page is given for it, one row per text. */
export const errors: ReadonlyArray<{ readonly code: VlMarkerErrorCode; readonly text: string }>;

declare global {
  /** The classic-script build (vl-marker.classic.js) defines this global. */
  var vlMarkerClient: {
    readonly getCID: typeof getCID;
    readonly detect: typeof detect;
    readonly errors: typeof errors;
  };
}
