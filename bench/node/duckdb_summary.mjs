// The DuckDB peer of `veltrow-cli summarize --json`: one SQL query over the session CSV read by
// DuckDB's own parallel CSV reader, printing the same JSON object. The file name is bound as a
// parameter, never pasted into the SQL.
//
// usage: node duckdb_summary.mjs SESSION.csv   (with @duckdb/node-api on NODE_PATH's folder)
import { createRequire } from 'node:module';

const require = createRequire(process.env.VELTROW_PEERS + '/');
const { DuckDBInstance } = require('@duckdb/node-api');

const TIME = String.raw`^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$`;

const SQL = `
WITH rows AS MATERIALIZED (
  SELECT "Time" AS t, "Record" AS kind, "Keypad" AS keypad,
         TRY_CAST("Signal dBm" AS INTEGER) AS strength,
         regexp_matches(coalesce("Signal observed at", ''), '${TIME}') AS observed,
         TRY_CAST("Wi-Fi signal dBm" AS INTEGER) AS wifi_signal,
         TRY_CAST("Wi-Fi noise dBm" AS INTEGER) AS wifi_noise
  FROM read_csv($1, header = true, all_varchar = true, delim = ',', quote = '"', escape = '"')
  WHERE regexp_matches(coalesce("Time", ''), '${TIME}')
),
samples AS (SELECT * FROM rows WHERE kind IN ('Sample', 'Environment sample')),
frames AS (SELECT t, min(wifi_signal) AS ws, min(wifi_noise) AS wn FROM samples GROUP BY t),
series AS (
  SELECT coalesce(keypad, '') AS name, strength AS v FROM samples
    WHERE kind = 'Sample' AND strength BETWEEN -127 AND 20 AND observed
  UNION ALL SELECT 'Wi-Fi signal', ws FROM frames WHERE ws IS NOT NULL
  UNION ALL SELECT 'Wi-Fi noise', wn FROM frames WHERE wn IS NOT NULL
)
SELECT 'series' AS part, name, count(*)::BIGINT AS a, min(v)::BIGINT AS b, max(v)::BIGINT AS c,
       avg(v)::DOUBLE AS mean, NULL AS first, NULL AS last
  FROM series GROUP BY name
UNION ALL
SELECT 'counts', NULL, (SELECT count(*) FROM frames),
       (SELECT count(*) FROM rows WHERE kind NOT IN ('Sample', 'Environment sample') OR kind IS NULL),
       (SELECT count(*) FROM rows WHERE kind = 'Disconnected'), NULL,
       (SELECT min(t) FROM frames), (SELECT max(t) FROM frames)
`;

const instance = await DuckDBInstance.create(':memory:');
const connection = await instance.connect();
const prepared = await connection.prepare(SQL);
prepared.bindVarchar(1, process.argv[2]);
const reader = await prepared.runAndReadAll();
const summary = { frames: 0, events: 0, disconnects: 0, first: '', last: '', series: {} };
for (const row of reader.getRowObjects()) {
  if (row.part === 'counts') {
    summary.frames = Number(row.a);
    summary.events = Number(row.b);
    summary.disconnects = Number(row.c);
    summary.first = row.first;
    summary.last = row.last;
  } else {
    summary.series[row.name] = {
      points: Number(row.a), min: Number(row.b), mean: row.mean, max: Number(row.c),
    };
  }
}
process.stdout.write(JSON.stringify(summary) + '\n');
