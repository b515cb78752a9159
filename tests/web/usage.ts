// How a site's TypeScript uses the package; checked by tsc --noEmit --strict.
import { detect, errors, getCID, type VlMarkerError, type VlMarkerPath } from '@quorixgc/vl-marker';

const path: VlMarkerPath = detect();

async function show(): Promise<string> {
  try {
    const cid: string = await getCID({ timeout: 5000, onWaitingForUser: () => undefined });
    return `${path}: ${cid}`;
  } catch (thrown) {
    const error = thrown as VlMarkerError;
    switch (error.code) {
      case 'not-installed':
      case 'not-allowed-by-user':
        return error.message;
      default:
        return `${error.code}: ${error.message}`;
    }
  }
}

const texts: string[] = errors.map((row) => `${row.code} ${row.text}`);
const classic: Promise<string> = vlMarkerClient.getCID();
export { show, texts, classic };
